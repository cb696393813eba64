// Centring a top-level window in a work area.

#include "viewer/window_placement.h"

#include <QtTest>

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void centredInArea_data();
    void centredInArea();
};

void TestWindowPlacement::centredInArea_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("splash on 1920x1040")
        << QRect(0, 0, 1920, 1040) << QSize(800, 441) << QPoint(560, 299);
    QTest::newRow("area off the origin")
        << QRect(100, 40, 1280, 984) << QSize(1100, 723) << QPoint(190, 170);
    QTest::newRow("odd remainder rounds towards the start")
        << QRect(0, 0, 801, 442) << QSize(800, 441) << QPoint(0, 0);
    QTest::newRow("larger than the area keeps its corner inside")
        << QRect(10, 20, 640, 400) << QSize(800, 441) << QPoint(10, 20);
}

void TestWindowPlacement::centredInArea() {
    QFETCH(QRect, area);
    QFETCH(QSize, window);
    QFETCH(QPoint, origin);
    const norvel::WindowOrigin at = norvel::centredInArea(
        area.x(), area.y(), area.width(), area.height(), window.width(), window.height());
    QCOMPARE(QPoint(at.x, at.y), origin);
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
