// SPDX-License-Identifier: GPL-3.0-or-later
// Centring a top-level window in a work area; the tooltip beside the pointer,
// wholly on its screen.

#include "logic/board/window_placement.h"

#include <QtTest>

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void centredInArea_data();
    void centredInArea();
    void tipStaysOnTheScreen_data();
    void tipStaysOnTheScreen();
};

// The origin is the area's corner plus half the room the window leaves, halved as an integer.
void TestWindowPlacement::centredInArea_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("origin");
    // 1920 - 800 leaves 1120, so x is 560; 1040 - 441 leaves 599, whose half is cut to 299.
    QTest::newRow("splash on 1920x1040")
        << QRect(0, 0, 1920, 1040) << QSize(800, 441) << QPoint(560, 299);
    // The area's corner has to be added back: 100 + 180 / 2 = 190 and 40 + 261 / 2 = 170.
    QTest::newRow("area off the origin")
        << QRect(100, 40, 1280, 984) << QSize(1100, 723) << QPoint(190, 170);
    QTest::newRow("odd remainder rounds towards the start")
        << QRect(0, 0, 801, 442) << QSize(800, 441) << QPoint(0, 0);
    // Plain centring would put the top left corner outside the area; the offset stops at 0
    // instead.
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

// The tip goes 2 right of and 20 below the pointer. Where it would cross an edge it flips to the
// other side, ending 2 short of the pointer.
void TestWindowPlacement::tipStaysOnTheScreen_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QSize>("tip");
    QTest::addColumn<QPoint>("origin");
    const QRect xga(0, 0, 1024, 768);
    const QSize tip(180, 22);
    QTest::newRow("room: below and right") << xga << QPoint(500, 300) << tip << QPoint(502, 320);
    // 842 + 2 + 180 is exactly 1024: touching the edge still counts as room.
    QTest::newRow("fits exactly at the right edge")
        << xga << QPoint(842, 300) << tip << QPoint(844, 320);
    QTest::newRow("right edge: flipped left") << xga << QPoint(900, 300) << tip << QPoint(718, 320);
    QTest::newRow("bottom edge: flipped above")
        << xga << QPoint(500, 740) << tip << QPoint(502, 716);
    QTest::newRow("corner: flipped both ways")
        << xga << QPoint(1000, 760) << tip << QPoint(818, 736);
    // The edge to compare with is 1024 + 1280 = 2304, not the width alone; 2250 + 182 passes it.
    QTest::newRow("second screen to the right")
        << QRect(1024, 0, 1280, 1024) << QPoint(2250, 500) << tip << QPoint(2068, 520);
    // 150 + 252 passes 300, but flipped the tip would start at 150 - 252 = -102, so x becomes 0.
    QTest::newRow("flipped would leave the left edge: kept inside")
        << QRect(0, 0, 300, 200) << QPoint(150, 100) << QSize(250, 22) << QPoint(0, 120);
    QTest::newRow("wider than the screen: left edge inside")
        << QRect(0, 0, 300, 200) << QPoint(150, 100) << QSize(400, 22) << QPoint(0, 120);
}

void TestWindowPlacement::tipStaysOnTheScreen() {
    QFETCH(QRect, screen);
    QFETCH(QPoint, pointer);
    QFETCH(QSize, tip);
    QFETCH(QPoint, origin);
    const norvel::WindowOrigin at =
        norvel::tipOrigin(pointer.x(), pointer.y(), tip.width(), tip.height(), screen.x(),
                          screen.y(), screen.width(), screen.height());
    QCOMPARE(QPoint(at.x, at.y), origin);
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
