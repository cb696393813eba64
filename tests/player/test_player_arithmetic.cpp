// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the seek slider and the animation dialog: where a press
// puts the knob, seconds as slider units, the fraction each scroll code
// seeks to, and where the video picture goes in its area; and the player's
// own: its playing clock, which waiting picture is shown, and the nearest-
// neighbour scaling of a picture's planes.

#include "logic/play/slider_codes.h"
#include "logic/play/slider_press.h"
#include "logic/image/plane_scale.h"
#include "logic/play/play_clock.h"
#include "logic/play/play_position.h"
#include "logic/play/video_fit.h"

#include <QTest>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace norvel;

namespace {

// One thing done to a playing clock at a moment of the wall clock, and where
// the clock then stands at a (later) moment.
struct ClockStep {
    // What a step does to the clock. Look does nothing, so a row can read the same clock at
    // several later moments. Only Jump and Length use `value`, and only Run, Hold and Jump use
    // `now`.
    enum Op { Run, Hold, Jump, Length, Look } op = Look;
    double value = 0.0; // the jump's target or the length
    double now = 0.0;
    double lookAt = 0.0;
    double position = 0.0;
    // Whether the clock should count as running after the step. This is separate from moving: a
    // clock that has reached the length stands still but is still expected to say it runs.
    bool running = false;
};
using ClockSteps = QList<ClockStep>;

// The running flag is fixed at true, even for a run at the very end of the video, where the
// position no longer moves.
ClockStep run(double now, double lookAt, double position) {
    return {ClockStep::Run, 0.0, now, lookAt, position, true};
}
ClockStep hold(double now, double lookAt, double position) {
    return {ClockStep::Hold, 0.0, now, lookAt, position, false};
}
// A jump must not change whether the clock runs, so the row states which of the two it expects.
ClockStep jump(double to, double now, double lookAt, double position, bool running) {
    return {ClockStep::Jump, to, now, lookAt, position, running};
}
// Setting a length involves no moment of the wall clock, so `now` is just filled with 0.
ClockStep length(double seconds, double lookAt, double position, bool running) {
    return {ClockStep::Length, seconds, 0.0, lookAt, position, running};
}
ClockStep look(double lookAt, double position, bool running) {
    return {ClockStep::Look, 0.0, 0.0, lookAt, position, running};
}

// A plane whose every sample differs (16 * row + column + 1), with padding
// at the end of each row that no scaled sample may come from.
constexpr std::uint8_t kPadding = 0xEE;
// Differs from kPadding, so a byte the scaler never wrote can be told from one it copied out of
// the source's padding. The small planes used here hold values up to 0x25, so neither marker can
// pass for a sample.
constexpr std::uint8_t kUntouched = 0xAA;

// Expects a stride of at least the width. The values are distinct only for planes up to 16 columns
// wide whose largest value fits a byte; 5x3 ends at 16 * 2 + 4 + 1 = 37. The + 1 keeps zero out of
// the samples, which matters because the expected rows are built from C strings, and those end at
// a zero byte.
std::vector<std::uint8_t> numberedPlane(int width, int height, int stride) {
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(stride * height), kPadding);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            plane[static_cast<std::size_t>(y * stride + x)] =
                static_cast<std::uint8_t>(16 * y + x + 1);
    return plane;
}

} // namespace

// Needed for these types to travel through QVariant as test columns. Declaring the element type is
// enough for the ClockSteps column, as Qt handles a QList of a declared type by itself.
Q_DECLARE_METATYPE(ClockStep)
Q_DECLARE_METATYPE(std::vector<video::Run>)

class TestPlayerArithmetic : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows of a test by name: the slot with the suffix _data fills the table,
    // then the test runs once for each row. Rename the two together, or the QFETCH calls find no
    // data.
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
    void playClock_data();
    void playClock();
    void pickFrame_data();
    void pickFrame();
    void nearestIndices_data();
    void nearestIndices();
    void nearestIndicesUnderCentres_data();
    void nearestIndicesUnderCentres();
    void runsOf_data();
    void runsOf();
    void scalePlane_data();
    void scalePlane();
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
    // A maximum of 0 leaves a single position, whatever the press.
    QTest::newRow("no range") << 0 << 219 << 0;
    // The product of these two numbers is 2e18, far beyond an int, and so is the position in
    // proportion to it. The maximum is expected here, unlike the slight overshoot of the row for
    // 437.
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
    // Below zero the result is 0, not the -3 that plain truncation would give.
    QTest::newRow("negative") << -3.5 << 0;
    // Converting NaN or a value beyond int's range to int is undefined in C++, so this row and the
    // next hold only if the function tests the value before it converts.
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
    // The two line codes move 0.05 either way from the knob's 0.5.
    QTest::newRow("line down") << slider::TB_LINEDOWN << true << 0.55;
    // The page codes and the thumb track seek to where the slider already stands, 50 / 100,
    // without adding a step.
    QTest::newRow("page up") << slider::TB_PAGEUP << true << 0.5;
    QTest::newRow("page down") << slider::TB_PAGEDOWN << true << 0.5;
    QTest::newRow("thumb track") << slider::TB_THUMBTRACK << true << 0.5;
    QTest::newRow("thumb position") << slider::TB_THUMBPOSITION << false << 0.0;
    QTest::newRow("top") << slider::TB_TOP << false << 0.0;
    QTest::newRow("bottom") << slider::TB_BOTTOM << false << 0.0;
    QTest::newRow("end track") << slider::TB_ENDTRACK << false << 0.0;
    // A code that is not known gives no fraction at all, which differs from a seek to 0.
    QTest::newRow("unknown") << 42 << false << 0.0;
}

void TestPlayerArithmetic::seekFraction() {
    QFETCH(int, code);
    QFETCH(bool, seeks);
    QFETCH(double, fraction);
    const auto f = video::seekFraction(code, 50, 100.0);
    QCOMPARE(f.has_value(), seeks);
    // An empty optional must not be dereferenced. QCOMPARE leaves the function when it fails, so
    // here `f` is known to hold a value whenever `seeks` is true.
    if (seeks)
        QVERIFY(std::abs(*f - fraction) < 1e-12);
}

void TestPlayerArithmetic::fitPicture_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("placed");
    // The dialog's video area and a unit's 4:3 picture: bars left and right.
    QTest::newRow("taller picture") << QSize(640, 480) << QSize(661, 475) << QRect(14, 0, 633, 475);
    // The width fills the area and the height is 661 * 720 / 1280 = 371.8, rounded to 372. The 103
    // rows left over are halved to 51, so the odd one goes below the picture.
    QTest::newRow("wider picture") << QSize(1280, 720) << QSize(661, 475) << QRect(0, 51, 661, 372);
    QTest::newRow("same proportions")
        << QSize(320, 240) << QSize(640, 480) << QRect(0, 0, 640, 480);
    QTest::newRow("sliver stays a pixel")
        << QSize(10000, 1) << QSize(100, 100) << QRect(0, 49, 100, 1);
    // Sizes from a broken file: no overflow, no division by zero.
    QTest::newRow("huge square picture")
        << QSize(2000000000, 1999999999) << QSize(661, 475) << QRect(93, 0, 475, 475);
    // The height is 2000000000 * 3 / 4 = 1500000000, which fits an int, but the product on the way
    // to it, 6000000000, does not. The offset is half of the remaining 500000000.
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
    // Nothing to draw is reported as four zeros. All four are looked at, so an empty size with a
    // stray offset does not pass for the null rectangle.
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
    // 704 is exactly 1.1 times 640 and still counts as nearly the same size; one column more, in
    // the next row, does not.
    QTest::newRow("a tenth larger") << QSize(640, 480) << QSize(704, 528) << false;
    QTest::newRow("just over a tenth") << QSize(640, 480) << QSize(705, 480) << true;
    QTest::newRow("doubled") << QSize(320, 240) << QSize(633, 475) << true;
    // One side is enough: the width is unchanged here and the height alone asks for the smooth
    // scale.
    QTest::newRow("halved height only") << QSize(640, 480) << QSize(640, 240) << true;
    QTest::newRow("full screen") << QSize(640, 480) << QSize(1440, 1080) << true;
}

void TestPlayerArithmetic::needsSmoothScale() {
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(bool, smooth);
    QCOMPARE(video::needsSmoothScale(from.width(), from.height(), to.width(), to.height()), smooth);
}

void TestPlayerArithmetic::playClock_data() {
    QTest::addColumn<double>("videoLength");
    QTest::addColumn<ClockSteps>("steps");
    // Each step is done at its `now` and the position then read at `lookAt`.
    QTest::newRow("held at 0 until run") << 10.0 << ClockSteps{look(5.0, 0.0, false)};
    // The wall clock's own value does not matter, only the time since the run: 103.5 - 100 = 3.5.
    QTest::newRow("runs with the wall clock")
        << 10.0 << ClockSteps{run(100.0, 100.0, 0.0), look(103.5, 3.5, true)};
    QTest::newRow("hold stops where it stands, run goes on from there")
        << 10.0
        << ClockSteps{run(0.0, 2.0, 2.0), hold(2.0, 50.0, 2.0), run(60.0, 61.0, 3.0),
                      look(62.5, 4.5, true)};
    // A second run must not take a new starting moment, or the reading at 6 would be off.
    QTest::newRow("run twice does not restart")
        << 10.0 << ClockSteps{run(0.0, 5.0, 5.0), run(5.0, 6.0, 6.0)};
    QTest::newRow("hold twice keeps the first stop")
        << 10.0 << ClockSteps{run(0.0, 3.0, 3.0), hold(3.0, 3.0, 3.0), hold(8.0, 9.0, 3.0)};
    // From the jump on, time counts from the target: 5 + (3 - 1) = 7.
    QTest::newRow("jump while running keeps running")
        << 10.0 << ClockSteps{run(0.0, 1.0, 1.0), jump(5.0, 1.0, 3.0, 7.0, true)};
    QTest::newRow("jump while held stays held")
        << 10.0 << ClockSteps{jump(4.0, 0.0, 10.0, 4.0, false), run(20.0, 21.0, 5.0)};
    // The clock reached its end at 10 but was never held, so no new run is needed: after the jump
    // to 2 at moment 15 it reads 3 at moment 16.
    QTest::newRow("jump back after the end runs again")
        << 10.0 << ClockSteps{run(0.0, 15.0, 10.0), jump(2.0, 15.0, 16.0, 3.0, true)};
    // Held past the end, it holds at the end: running again does not start
    // from the wall clock's overshoot.
    QTest::newRow("stops at the length")
        << 10.0
        << ClockSteps{run(0.0, 12.0, 10.0), hold(15.0, 16.0, 10.0), run(20.0, 21.0, 10.0),
                      jump(9.0, 21.0, 21.5, 9.5, true)};
    // The target is brought into 0 to the length when the clock jumps or is read, here and in the
    // next row.
    QTest::newRow("jump past the length") << 10.0 << ClockSteps{jump(11.0, 0.0, 0.0, 10.0, false)};
    QTest::newRow("jump before the start") << 10.0 << ClockSteps{jump(-3.0, 0.0, 0.0, 0.0, false)};
    // NaN compares false with everything, so a simple range check can let it through. It must land
    // at 0, and the clock must go on from there: 6 - 4 = 2.
    QTest::newRow("not-a-number jump")
        << 10.0
        << ClockSteps{run(0.0, 4.0, 4.0), jump(std::nan(""), 4.0, 4.0, 0.0, true),
                      look(6.0, 2.0, true)};
    // The time since the run is -5 here, which must read as 0 rather than a negative position. The
    // early reading leaves no trace: one second after the run the clock stands at 1.
    QTest::newRow("wall clock read before the run")
        << 10.0 << ClockSteps{run(10.0, 5.0, 0.0), look(11.0, 1.0, true)};
    // A length of 0 means that none is known, not that the video ends at once, so neither running
    // nor jumping is clamped at the top.
    QTest::newRow("no length: unbounded")
        << 0.0 << ClockSteps{run(0.0, 1e6, 1e6), jump(5e6, 1e6, 1e6, 5e6, true)};
    QTest::newRow("negative length: unbounded") << -1.0 << ClockSteps{run(0.0, 100.0, 100.0)};
    // A position that was fine without a length is pulled back once the length is set: held at 8,
    // it reads 5.
    QTest::newRow("length learnt later clamps")
        << 0.0 << ClockSteps{jump(8.0, 0.0, 0.0, 8.0, false), length(5.0, 0.0, 5.0, false)};
}

void TestPlayerArithmetic::playClock() {
    QFETCH(double, videoLength);
    QFETCH(ClockSteps, steps);
    video::PlayClock clock;
    clock.setLength(videoLength);
    // All steps of a row act on the same clock, so each expectation builds on the steps before it,
    // and the moments have to be read as one continuous story.
    for (int i = 0; i < steps.size(); ++i) {
        const ClockStep& step = steps[i];
        switch (step.op) {
        case ClockStep::Run:
            clock.run(step.now);
            break;
        case ClockStep::Hold:
            clock.hold(step.now);
            break;
        case ClockStep::Jump:
            clock.jumpTo(step.value, step.now);
            break;
        case ClockStep::Length:
            clock.setLength(step.value);
            break;
        case ClockStep::Look:
            break;
        }
        const QByteArray where = "step " + QByteArray::number(i);
        // The step's number goes into the message because a row has several steps and Qt Test by
        // itself names only the row.
        QVERIFY2(clock.running() == step.running, where.constData());
        const double position = clock.position(step.lookAt);
        QVERIFY2(std::abs(position - step.position) < 1e-9,
                 (where + ": at " + QByteArray::number(position)).constData());
    }
}

void TestPlayerArithmetic::pickFrame_data() {
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("show");
    QTest::addColumn<double>("next"); // negative: none waiting
    // Waiting pictures 40 ms apart in rising order, as for 25 a second.
    const QList<double> four{1.0, 1.04, 1.08, 1.12};
    QTest::newRow("none waiting") << QList<double>{} << 5.0 << -1 << -1.0;
    QTest::newRow("none due yet") << four << 0.5 << -1 << 1.0;
    // `show` is an index into the waiting times, while `next` is the time of the first picture not
    // yet due.
    QTest::newRow("first due") << four << 1.0 << 0 << 1.04;
    // Two are late: they are dropped and the third shown.
    QTest::newRow("several due") << four << 1.09 << 2 << 1.12;
    QTest::newRow("all due") << four << 7.0 << 3 << -1.0;
    // 1.04 is 1.5 ms ahead of the position and already counts as due, so index 1 is shown and not
    // index 0.
    QTest::newRow("under 2 ms early is due") << four << 1.0385 << 1 << 1.08;
    QTest::newRow("3 ms early is not") << four << 0.997 << -1 << 1.0;
    // 0.0 is a real time for the next picture, which is why having none is marked by a negative
    // number.
    QTest::newRow("before the start") << QList<double>{0.0, 0.04} << -1.0 << -1 << 0.0;
}

void TestPlayerArithmetic::pickFrame() {
    QFETCH(QList<double>, times);
    QFETCH(double, position);
    QFETCH(int, show);
    QFETCH(double, next);
    const video::FramePick pick =
        video::pickFrame(std::vector<double>(times.begin(), times.end()), position);
    QCOMPARE(pick.show, show);
    // Any negative value means that no picture waits, so the exact number is not compared.
    if (next < 0.0)
        QVERIFY2(pick.next < 0.0, QByteArray::number(pick.next).constData());
    else
        QCOMPARE(pick.next, next);
}

void TestPlayerArithmetic::nearestIndices_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("indices");
    QTest::newRow("same size") << 4 << 4 << QList<int>{0, 1, 2, 3};
    QTest::newRow("doubled") << 4 << 8 << QList<int>{0, 0, 1, 1, 2, 2, 3, 3};
    // The centres of the three targets lie at 0.83, 2.5 and 4.17 on the source line, and dropping
    // the fraction gives 0, 2 and 4.
    QTest::newRow("5 to 3") << 5 << 3 << QList<int>{0, 2, 4};
    QTest::newRow("one to many") << 1 << 3 << QList<int>{0, 0, 0};
    // The only centre is at 3.0, on the border of samples 2 and 3; the later one is taken.
    QTest::newRow("many to one: the middle") << 6 << 1 << QList<int>{3};
    // The last centre is 2.5 * 2000000000 / 3, so the arithmetic needs more than 32 bits although
    // the resulting index fits an int.
    QTest::newRow("huge side: no overflow")
        << 2000000000 << 3 << QList<int>{333333333, 1000000000, 1666666666};
    QTest::newRow("nothing to scale to") << 640 << 0 << QList<int>{};
    QTest::newRow("nothing to scale from") << 0 << 633 << QList<int>{};
    QTest::newRow("negative") << -640 << 633 << QList<int>{};
    QTest::newRow("negative target") << 640 << -1 << QList<int>{};
}

void TestPlayerArithmetic::nearestIndices() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, indices);
    const std::vector<int> got = video::nearestIndices(from, to);
    QCOMPARE(QList<int>(got.begin(), got.end()), indices);
}

void TestPlayerArithmetic::nearestIndicesUnderCentres_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // The unit picture into the dialog and back, odd chroma sides, the
    // largest side a picture may have.
    QTest::newRow("640 to 633") << 640 << 633;
    QTest::newRow("480 to 475") << 480 << 475;
    QTest::newRow("320 to 317 (chroma)") << 320 << 317;
    QTest::newRow("633 to 640") << 633 << 640;
    QTest::newRow("7 to 1000") << 7 << 1000;
    QTest::newRow("4096 to 4095") << 4096 << 4095;
    QTest::newRow("4096 to 1") << 4096 << 1;
}

void TestPlayerArithmetic::nearestIndicesUnderCentres() {
    QFETCH(int, from);
    QFETCH(int, to);
    const std::vector<int> got = video::nearestIndices(from, to);
    // Checked first, since the loop below reads `got` at every index up to `to`.
    QCOMPARE(int(got.size()), to);
    for (int i = 0; i < to; ++i) {
        // The source sample under the destination sample's centre, and so
        // always one of the source's.
        const double centre = (i + 0.5) * from / to;
        const int index = got[static_cast<std::size_t>(i)];
        QVERIFY2(index >= 0 && index < from, QByteArray::number(i).constData());
        // A sample covers its left edge but not its right one. For 4096 to 1 the centre is 2048.0
        // and so belongs to sample 2048, not 2047.
        QVERIFY2(index <= centre && centre < index + 1, QByteArray::number(i).constData());
    }
    // A slight shrink drops a few samples spread over the line, never two side by side.
    if (to < from && to * 10 > from * 9) {
        // Both ends of the line survive a slight shrink. For 640 to 633 the outer centres are
        // about 0.51 and 639.49, giving 0 and 639.
        QCOMPARE(got.front(), 0);
        QCOMPARE(got.back(), from - 1);
        // A step of 2 means one sample was skipped; 3 would be two neighbours lost together, and 0
        // a sample repeated.
        for (std::size_t i = 1; i < got.size(); ++i)
            QVERIFY(got[i] - got[i - 1] == 1 || got[i] - got[i - 1] == 2);
    }
}

void TestPlayerArithmetic::runsOf_data() {
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<std::vector<video::Run>>("runs");
    QTest::newRow("none") << QList<int>{} << std::vector<video::Run>{};
    QTest::newRow("same size: one copy")
        << QList<int>{0, 1, 2, 3} << std::vector<video::Run>{{0, 0, 4}};
    // A run is the first source column, the first target column and the number of columns. Column
    // 3 is missing, so the second run reads from 4, writes from 3 and copies two.
    QTest::newRow("a column dropped")
        << QList<int>{0, 1, 2, 4, 5} << std::vector<video::Run>{{0, 0, 3}, {4, 3, 2}};
    // A repeated column starts a run of its own.
    QTest::newRow("upscaled") << QList<int>{0, 0, 1, 1}
                              << std::vector<video::Run>{{0, 0, 1}, {0, 1, 2}, {1, 3, 1}};
    // Each repeat breaks the sequence, so there are as many runs as target columns, each one
    // column long.
    QTest::newRow("one column many times")
        << QList<int>{2, 2, 2} << std::vector<video::Run>{{2, 0, 1}, {2, 1, 1}, {2, 2, 1}};
}

void TestPlayerArithmetic::runsOf() {
    QFETCH(QList<int>, columns);
    QFETCH(std::vector<video::Run>, runs);
    const std::vector<video::Run> got =
        video::runsOf(std::vector<int>(columns.begin(), columns.end()));
    QVERIFY(got == runs);
}

void TestPlayerArithmetic::scalePlane_data() {
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<QByteArray>("samples"); // the scaled rows, one after another
    // Columns 0, 1, 3, 4 and rows 0, 2 are picked. In hex the first digit is the source row and
    // the second its column plus one, so \x24 is row 2, column 3.
    QTest::newRow("5x3 to 4x2") << QSize(5, 3) << QSize(4, 2)
                                << QByteArray("\x01\x02\x04\x05"
                                              "\x21\x22\x24\x25");
    QTest::newRow("5x3 to 7x5") << QSize(5, 3) << QSize(7, 5)
                                << QByteArray("\x01\x02\x02\x03\x04\x04\x05"
                                              "\x01\x02\x02\x03\x04\x04\x05"
                                              "\x11\x12\x12\x13\x14\x14\x15"
                                              "\x21\x22\x22\x23\x24\x24\x25"
                                              "\x21\x22\x22\x23\x24\x24\x25");
    QTest::newRow("5x3 unchanged") << QSize(5, 3) << QSize(5, 3)
                                   << QByteArray("\x01\x02\x03\x04\x05"
                                                 "\x11\x12\x13\x14\x15"
                                                 "\x21\x22\x23\x24\x25");
    // The middle sample, row 1 and column 2: 16 + 2 + 1 = 19, or 0x13.
    QTest::newRow("5x3 to 1x1") << QSize(5, 3) << QSize(1, 1) << QByteArray("\x13");
}

void TestPlayerArithmetic::scalePlane() {
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(QByteArray, samples);
    // Row padding on both sides: a sample read from it or written to it shows.
    const int inStride = from.width() + 3;
    // The two paddings differ in width, so mixing up the strides would also show.
    const int outStride = to.width() + 5;
    const std::vector<std::uint8_t> in = numberedPlane(from.width(), from.height(), inStride);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outStride * to.height()), kUntouched);
    // Columns are passed on as runs, so that neighbours can be copied together, while rows stay a
    // plain list of source rows, one for each target row.
    const std::vector<int> columns = video::nearestIndices(from.width(), to.width());
    const std::vector<int> rows = video::nearestIndices(from.height(), to.height());
    video::scalePlane({in.data(), inStride, from.width(), from.height()}, out.data(), outStride,
                      video::runsOf(columns), rows);

    QByteArray got;
    for (int y = 0; y < to.height(); ++y) {
        for (int x = 0; x < to.width(); ++x) {
            const std::uint8_t sample = out[static_cast<std::size_t>(y * outStride + x)];
            // Sample by sample, the source sample its row and column name.
            QCOMPARE(sample,
                     in[static_cast<std::size_t>(rows[static_cast<std::size_t>(y)] * inStride +
                                                 columns[static_cast<std::size_t>(x)])]);
            got.append(static_cast<char>(sample));
        }
        // The bytes after each row must still hold the fill value, which catches a run that writes
        // past the target's width.
        for (int x = to.width(); x < outStride; ++x)
            QCOMPARE(out[static_cast<std::size_t>(y * outStride + x)], kUntouched);
    }
    // The loop only checks the copying against the computed indices; this compares with the
    // samples written out in the table, so a wrong index shows too. Hex makes a mismatch readable.
    QCOMPARE(got.toHex(' '), samples.toHex(' '));
}

// No application object is created, as these tests are plain calculations without an event loop.
QTEST_APPLESS_MAIN(TestPlayerArithmetic)
#include "test_player_arithmetic.moc"
