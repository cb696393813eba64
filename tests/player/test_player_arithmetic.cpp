// The arithmetic of the seek slider and the animation dialog: where a press
// puts the knob, seconds as slider units, and the fraction each scroll code
// seeks to.

#include "controls/slider_codes.h"
#include "controls/slider_press.h"
#include "player/play_position.h"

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

QTEST_APPLESS_MAIN(TestPlayerArithmetic)
#include "test_player_arithmetic.moc"
