// The arithmetic of the seek slider and the animation dialog: where a press
// puts the knob, seconds as slider units, the fraction each scroll code
// seeks to, and where the video picture goes in its area.

#include "controls/slider_codes.h"
#include "controls/slider_press.h"
#include "player/play_position.h"
#include "player/video_fit.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace norvel;

class TestPlayerArithmetic : public QObject {
    Q_OBJECT
private slots:
    void pressPosition_data();
    void pressPosition();
    void wholeSeconds_data();
    void wholeSeconds();
    void seekFraction_data();
    void seekFraction();
    void fitPicture_data();
    void fitPicture();
    void needsSmoothScale_data();
    void needsSmoothScale();
};

void TestPlayerArithmetic::pressPosition_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("position");
    // A channel from 8 to 430: truncation, not rounding to the nearest unit.
    QTest::newRow("10000 units") << 10000 << 219 << 4977;
    QTest::newRow("600 units") << 600 << 219 << 299;
    QTest::newRow("60 units") << 60 << 222 << 31;
    QTest::newRow("channel start") << 60 << 8 << 0;
    QTest::newRow("left of the channel") << 600 << 0 << -11;    // the slider clamps it
    QTest::newRow("right of the channel") << 600 << 437 << 609; // the slider clamps it
    QTest::newRow("no range") << 0 << 219 << 0;
    QTest::newRow("far outside") << 1000000000 << 2000000000 << 1000000000;
}

void TestPlayerArithmetic::pressPosition() {
    QFETCH(int, maximum);
    QFETCH(int, x);
    QFETCH(int, position);
    QCOMPARE(sliderPressPosition(8, 430, maximum, x), position);
}

void TestPlayerArithmetic::wholeSeconds_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("units");
    QTest::newRow("duration 125.7") << 125.7 << 125;
    QTest::newRow("time 62.9") << 62.9 << 62;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative") << -3.5 << 0;
    QTest::newRow("not a number") << std::nan("") << 0;
    QTest::newRow("huge") << 1e300 << std::numeric_limits<int>::max();
}

void TestPlayerArithmetic::wholeSeconds() {
    QFETCH(double, seconds);
    QFETCH(int, units);
    QCOMPARE(video::wholeSeconds(seconds), units);
}

void TestPlayerArithmetic::seekFraction_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("seeks");
    QTest::addColumn<double>("fraction");
    // Position 50 of a 100 s video.
    QTest::newRow("line up") << slider::TB_LINEUP << true << 0.45;
    QTest::newRow("line down") << slider::TB_LINEDOWN << true << 0.55;
    QTest::newRow("page up") << slider::TB_PAGEUP << true << 0.5;
    QTest::newRow("page down") << slider::TB_PAGEDOWN << true << 0.5;
    QTest::newRow("thumb track") << slider::TB_THUMBTRACK << true << 0.5;
    QTest::newRow("thumb position") << slider::TB_THUMBPOSITION << false << 0.0;
    QTest::newRow("top") << slider::TB_TOP << false << 0.0;
    QTest::newRow("bottom") << slider::TB_BOTTOM << false << 0.0;
    QTest::newRow("end track") << slider::TB_ENDTRACK << false << 0.0;
    QTest::newRow("unknown") << 42 << false << 0.0;
}

void TestPlayerArithmetic::seekFraction() {
    QFETCH(int, code);
    QFETCH(bool, seeks);
    QFETCH(double, fraction);
    const auto f = video::seekFraction(code, 50, 100.0);
    QCOMPARE(f.has_value(), seeks);
    if (seeks)
        QVERIFY(std::abs(*f - fraction) < 1e-12);
}

void TestPlayerArithmetic::fitPicture_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("placed");
    // The dialog's video area and a unit's 4:3 picture: bars left and right.
    QTest::newRow("taller picture") << QSize(640, 480) << QSize(661, 475) << QRect(14, 0, 633, 475);
    QTest::newRow("wider picture") << QSize(1280, 720) << QSize(661, 475) << QRect(0, 51, 661, 372);
    QTest::newRow("same proportions")
        << QSize(320, 240) << QSize(640, 480) << QRect(0, 0, 640, 480);
    QTest::newRow("sliver stays a pixel")
        << QSize(10000, 1) << QSize(100, 100) << QRect(0, 49, 100, 1);
    // Sizes from a broken file: no overflow, no division by zero.
    QTest::newRow("huge square picture")
        << QSize(2000000000, 1999999999) << QSize(661, 475) << QRect(93, 0, 475, 475);
    QTest::newRow("huge area") << QSize(4, 3) << QSize(2000000000, 2000000000)
                               << QRect(0, 250000000, 2000000000, 1500000000);
    QTest::newRow("no picture width") << QSize(0, 480) << QSize(661, 475) << QRect();
    QTest::newRow("negative picture") << QSize(-640, 480) << QSize(661, 475) << QRect();
    QTest::newRow("no area") << QSize(640, 480) << QSize(661, 0) << QRect();
}

void TestPlayerArithmetic::fitPicture() {
    QFETCH(QSize, picture);
    QFETCH(QSize, area);
    QFETCH(QRect, placed);
    const video::FitRect fit =
        video::fitPicture(picture.width(), picture.height(), area.width(), area.height());
    const QRect got = fit.width == 0 && fit.height == 0 && fit.x == 0 && fit.y == 0
                          ? QRect()
                          : QRect(fit.x, fit.y, fit.width, fit.height);
    QCOMPARE(got, placed);
}

void TestPlayerArithmetic::needsSmoothScale_data() {
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<bool>("smooth");
    QTest::newRow("unit into the dialog") << QSize(640, 480) << QSize(633, 475) << false;
    QTest::newRow("a tenth larger") << QSize(640, 480) << QSize(704, 528) << false;
    QTest::newRow("just over a tenth") << QSize(640, 480) << QSize(705, 480) << true;
    QTest::newRow("doubled") << QSize(320, 240) << QSize(633, 475) << true;
    QTest::newRow("halved height only") << QSize(640, 480) << QSize(640, 240) << true;
    QTest::newRow("full screen") << QSize(640, 480) << QSize(1440, 1080) << true;
}

void TestPlayerArithmetic::needsSmoothScale() {
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(bool, smooth);
    QCOMPARE(video::needsSmoothScale(from.width(), from.height(), to.width(), to.height()), smooth);
}

QTEST_APPLESS_MAIN(TestPlayerArithmetic)
#include "test_player_arithmetic.moc"
