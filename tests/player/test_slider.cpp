// SPDX-License-Identifier: GPL-3.0-or-later
// The seek slider as a control: its look from bitmap 155, a press beside and
// on the knob, the scroll codes its keys and drags report, and that a move of
// the knob repaints the slider alone.

#define QTEST_QPA_MOUSE_HANDLING
#include "controls/my_slider_ctrl.h"
#include "logic/play/slider_codes.h"
#include "logic/play/slider_press.h"
#include "platform/own_resources.h"
#include "logic/package/resource_ids.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>

using namespace norvel::slider;

namespace {

QList<int> codes(const QSignalSpy& spy) {
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toInt();
    return out;
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    QHash<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

} // namespace

class TestSlider : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { delete m_slider; }
    void paintsThePieces();
    void pressBesideTheKnobMovesIt();
    void pressOnTheKnobLeavesItAndDrags();
    void keysReportScrollCodes_data();
    void keysReportScrollCodes();
    void aMoveRepaintsTheSliderAlone();

private:
    CMySliderCtrl* m_slider = nullptr;
};

void TestSlider::init() {
    m_slider = new CMySliderCtrl;
    m_slider->setGeometry(100, 100, 438, 14);
    m_slider->setRange(0, 600);
    m_slider->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_slider));
}

void TestSlider::paintsThePieces() {
    const QImage pieces = norvel::loadBitmap(norvel::res::kBitmapSlider);
    if (pieces.isNull())
        QSKIP("bitmap 155 is not built in");
    m_slider->setValue(300);
    const QRect thumb = m_slider->thumbRect();
    QVERIFY(thumb.left() > 20);
    const QImage shown = m_slider->grab().toImage();
    // Left of the knob the lit track, unscaled; right of it the empty track.
    const int y = 7;
    QCOMPARE(shown.pixel(10, y), pieces.pixel(8 + 10, 31 + y));
    const int right = thumb.right() + 12;
    QCOMPARE(shown.pixel(right, y), pieces.pixel(6 + right, 8 + y));
    // At the start no lit strip shows left of the knob.
    m_slider->setValue(0);
    const QImage start = m_slider->grab().toImage();
    const QRect startThumb = m_slider->thumbRect();
    for (int x = 0; x < startThumb.left() - 1; ++x)
        QCOMPARE(start.pixel(x, y), pieces.pixel(6 + x, 8 + y));
}

void TestSlider::pressBesideTheKnobMovesIt() {
    m_slider->setValue(0);
    QSignalSpy values(m_slider, &QAbstractSlider::valueChanged);
    QSignalSpy scrolled(m_slider, &CMySliderCtrl::scrolled);
    const QRect channel = m_slider->channelRect();
    const int x = 219;
    const int expected = norvel::sliderPressPosition(channel.left(), channel.right() + 1, 600, x);
    QTest::mousePress(m_slider, Qt::LeftButton, {}, QPoint(x, 7));
    // The move itself notifies nobody; the standard press follows at the knob's new place.
    QVERIFY(values.isEmpty());
    QCOMPARE(m_slider->GetPos(), expected);
    QVERIFY(m_slider->isSliderDown());
    QTest::mouseRelease(m_slider, Qt::LeftButton, {}, QPoint(x, 7));
    QCOMPARE(codes(scrolled), (QList<int>{TB_THUMBPOSITION, TB_ENDTRACK}));
    QCOMPARE(m_slider->value(), expected);
}

void TestSlider::pressOnTheKnobLeavesItAndDrags() {
    m_slider->setValue(250);
    QSignalSpy scrolled(m_slider, &CMySliderCtrl::scrolled);
    const QRect thumb = m_slider->thumbRect();
    const QPoint onKnob(thumb.left() + 1, thumb.center().y());
    QTest::mousePress(m_slider, Qt::LeftButton, {}, onKnob);
    QCOMPARE(m_slider->value(), 250);
    QVERIFY(m_slider->isSliderDown());
    QTest::mouseMove(m_slider, onKnob + QPoint(60, 0));
    QVERIFY(m_slider->GetPos() > 250);
    QTest::mouseRelease(m_slider, Qt::LeftButton, {}, onKnob + QPoint(60, 0));
    const QList<int> got = codes(scrolled);
    QVERIFY(!got.isEmpty());
    QCOMPARE(got.front(), TB_THUMBTRACK);
    QCOMPARE(got.mid(got.size() - 2), (QList<int>{TB_THUMBPOSITION, TB_ENDTRACK}));
}

void TestSlider::keysReportScrollCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("position"); // from 300 in 0..600, a page being 120
    QTest::newRow("left") << int(Qt::Key_Left) << TB_LINEUP << 299;
    QTest::newRow("up") << int(Qt::Key_Up) << TB_LINEUP << 299;
    QTest::newRow("right") << int(Qt::Key_Right) << TB_LINEDOWN << 301;
    QTest::newRow("down") << int(Qt::Key_Down) << TB_LINEDOWN << 301;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << TB_PAGEUP << 180;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << TB_PAGEDOWN << 420;
    QTest::newRow("home") << int(Qt::Key_Home) << TB_TOP << 0;
    QTest::newRow("end") << int(Qt::Key_End) << TB_BOTTOM << 600;
}

void TestSlider::keysReportScrollCodes() {
    QFETCH(int, key);
    QFETCH(int, code);
    QFETCH(int, position);
    m_slider->setValue(300);
    int seenAt = -1;
    connect(m_slider, &CMySliderCtrl::scrolled, this, [&](int c) {
        if (c == code)
            seenAt = m_slider->GetPos(); // what the dialog reads when it handles the code
    });
    QSignalSpy scrolled(m_slider, &CMySliderCtrl::scrolled);
    QTest::keyClick(m_slider, static_cast<Qt::Key>(key));
    QCOMPARE(codes(scrolled), (QList<int>{code, TB_ENDTRACK}));
    QCOMPARE(seenAt, position);
    QCOMPARE(m_slider->value(), position);
}

void TestSlider::aMoveRepaintsTheSliderAlone() {
    // The dialog beneath loads its whole background for every paint; the
    // position the dialog sets twice a second must not repaint it.
    QWidget window;
    window.resize(600, 100);
    auto* slider = new CMySliderCtrl(&window);
    slider->setGeometry(50, 40, 438, 14);
    slider->setRange(0, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCounter counter;
    window.installEventFilter(&counter);
    slider->installEventFilter(&counter);
    QTest::qWait(50);
    counter.paints.clear();
    slider->setValue(300);
    QTRY_VERIFY(counter.paints.value(slider) > 0);
    QCOMPARE(counter.paints.value(&window), 0);
}

QTEST_MAIN(TestSlider)
#include "test_slider.moc"
