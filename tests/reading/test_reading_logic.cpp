// SPDX-License-Identifier: GPL-3.0-or-later
// The readings' steps and stopping points, the keyboard's walk through the
// sentences, the take's voiced part and its stars.

#include "logic/reading/reading_sequence.h"
#include "logic/reading/take_mark.h"

#include <QTest>
#include <cmath>
#include <vector>

using norvel::reading::Mode;
using norvel::reading::ReadingSequence;
using norvel::reading::Step;

// Both types travel through QTest's data tables as QVariant values, so they must be declared as
// metatypes before addColumn and QFETCH name them. The macro specialises a Qt template and
// therefore stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(std::vector<Step>)

namespace {

// Every step of a reading carried out to its end.
std::vector<Step> allSteps(Mode mode, int sentence, int count, int sentenceMs) {
    ReadingSequence sequence;
    std::vector<Step> steps;
    // The closing Idle is not stored, so a reading that starts nothing gives an empty vector,
    // which is what the last two rows of steps_data expect.
    for (Step step = sequence.start(mode, sentence, count); step.kind != Step::Idle;
         step = sequence.next()) {
        steps.push_back(step);
        // The length is handed over while its sentence is the current step, before next() is
        // asked, because the recording's time is built on it: 1200 ms here gives a Record step of
        // 1200 + 1500 = 2700 ms.
        if (step.kind == Step::PlaySentence)
            sequence.setSentenceLength(sentenceMs);
        // Bounds a sequence that never reaches Idle: the loop ends with 51 steps, and the size
        // comparison in steps() fails instead of the test hanging.
        if (steps.size() > 50)
            break;
    }
    return steps;
}

std::vector<float> tone(int rate, double seconds, double amplitude) {
    std::vector<float> out(static_cast<std::size_t>(rate * seconds));
    // The leading 2 * 3.14159265 keeps the whole product in double, so the division by the integer
    // rate loses no fraction.
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<float>(amplitude * std::sin(2 * 3.14159265 * 440 * k / rate));
    return out;
}

} // namespace

class ReadingLogicTest : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void startReplacesAndStopEnds();
    void movedSentence_data();
    void movedSentence();
    void voicedPart();
    void stars_data();
    void stars();
};

void ReadingLogicTest::steps_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("sentence");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<Step>>("expected");
    const auto play = [](int s) { return Step{Step::PlaySentence, s, 0}; };
    // A pause carries the index of the sentence it follows: pause(1, 400) stands between play(1)
    // and play(2).
    const auto pause = [](int s, int ms) { return Step{Step::Pause, s, ms}; };
    // Sentences count from 0, so four of them end at index 3. Pauses stand only between plays,
    // with none after the last.
    QTest::newRow("read on to the spread's last")
        << Mode::ReadOn << 1 << 4
        << std::vector<Step>{play(1), pause(1, 400), play(2), pause(2, 400), play(3)};
    QTest::newRow("read on from the last plays it alone")
        << Mode::ReadOn << 3 << 4 << std::vector<Step>{play(3)};
    QTest::newRow("repeat three times")
        << Mode::Repeat << 2 << 4
        << std::vector<Step>{play(2), pause(2, 800), play(2), pause(2, 800), play(2)};
    QTest::newRow("read after me records the sentence's length and 1.5 s")
        << Mode::AfterMe << 0 << 1
        << std::vector<Step>{play(0), Step{Step::Record, 0, 1200 + 1500},
                             Step{Step::PlayTake, 0, 0}, Step{Step::ShowMark, 0, 2000}};
    // Index 4 of 4 is the first one past the end.
    QTest::newRow("a sentence outside the spread starts nothing")
        << Mode::Repeat << 4 << 4 << std::vector<Step>{};
    QTest::newRow("nor on a spread without sentences")
        << Mode::ReadOn << 0 << 0 << std::vector<Step>{};
}

void ReadingLogicTest::steps() {
    QFETCH(Mode, mode);
    QFETCH(int, sentence);
    QFETCH(int, count);
    QFETCH(std::vector<Step>, expected);
    const auto steps = allSteps(mode, sentence, count, 1200);
    // The sizes come first: a failed QCOMPARE returns from the test, so the loop below cannot
    // index past the end of `expected`.
    QCOMPARE(steps.size(), expected.size());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        QCOMPARE(int(steps[k].kind), int(expected[k].kind));
        QCOMPARE(steps[k].sentence, expected[k].sentence);
        QCOMPARE(steps[k].milliseconds, expected[k].milliseconds);
    }
}

void ReadingLogicTest::startReplacesAndStopEnds() {
    ReadingSequence sequence;
    sequence.start(Mode::Repeat, 1, 3);
    // Moves on to the pause after the first play, so the start below interrupts a reading that has
    // progress to forget.
    sequence.next();
    QVERIFY(sequence.active());
    // A new reading begins afresh: its count of plays too.
    QCOMPARE(sequence.start(Mode::ReadOn, 2, 3), (Step{Step::PlaySentence, 2, 0}));
    QCOMPARE(sequence.mode(), Mode::ReadOn);
    // Sentence 2 is the last of 3, so reading on ends after its single play. Plays left over from
    // the repeat would show here as another step.
    QCOMPARE(sequence.next().kind, Step::Idle);
    sequence.start(Mode::AfterMe, 0, 3);
    sequence.stop();
    QVERIFY(!sequence.active());
    QCOMPARE(sequence.next().kind, Step::Idle);
    // A broken start leaves nothing of the reading before it.
    sequence.start(Mode::Repeat, 0, 3);
    QCOMPARE(sequence.start(Mode::Repeat, -1, 3).kind, Step::Idle);
    QVERIFY(!sequence.active());
}

void ReadingLogicTest::movedSentence_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("next") << 1 << 1 << 4 << 2;
    QTest::newRow("previous") << 1 << -1 << 4 << 0;
    QTest::newRow("stops at the last") << 3 << 1 << 4 << 3;
    QTest::newRow("stops at the first") << 0 << -1 << 4 << 0;
    QTest::newRow("none yet: the first") << -1 << 1 << 4 << 0;
    QTest::newRow("none yet, backwards: the first") << -1 << -1 << 4 << 0;
    // An index left from a longer spread goes to 0, not to the nearest valid index, which would be
    // 1.
    QTest::newRow("beyond a shorter spread: the first") << 7 << 1 << 2 << 0;
    // With no sentence to choose, the answer stays -1, the same value that stands for "none yet"
    // as input.
    QTest::newRow("a spread without sentences") << -1 << 1 << 0 << -1;
}

void ReadingLogicTest::movedSentence() {
    QFETCH(int, current);
    QFETCH(int, delta);
    QFETCH(int, count);
    QFETCH(int, expected);
    QCOMPARE(norvel::reading::movedSentence(current, delta, count), expected);
}

void ReadingLogicTest::voicedPart() {
    const int rate = 16000;
    std::vector<float> take(rate * 3, 0.0f);
    const auto voice = tone(rate, 1.0, 0.2);
    // The voice fills samples 8000 up to 24000 of the 48000; the rest stays zero.
    std::copy(voice.begin(), voice.end(), take.begin() + rate / 2); // 0.5 s to 1.5 s
    // A single sample at 32000, half a second after the voice ends. Were it taken for speech, the
    // part would grow to about 24000 samples and miss the count checked below.
    take[rate * 2] = 0.05f; // a click in the silence after is no speech
    const auto part = norvel::reading::voicedPart(take, rate);
    // The start may be off by 20 ms, 320 samples at this rate, and the count by twice that, since
    // both ends can shift. The casts to long matter: an unsigned difference would wrap when the
    // part starts early.
    QVERIFY(std::abs(static_cast<long>(part.first) - rate / 2) <= rate / 50);
    QVERIFY(std::abs(static_cast<long>(part.count) - rate) <= 2 * rate / 50);

    QCOMPARE(norvel::reading::voicedPart(std::vector<float>(rate, 0.0f), rate).count,
             std::size_t(0));
    // Room noise far below speech is silence too.
    QCOMPARE(norvel::reading::voicedPart(tone(rate, 1.0, 0.002), rate).count, std::size_t(0));
    // The samples are as loud as the speech above, so only the rate of 0 can make this part empty.
    QCOMPARE(norvel::reading::voicedPart(voice, 0).count, std::size_t(0));
    QCOMPARE(norvel::reading::voicedPart({}, rate).count, std::size_t(0));
}

void ReadingLogicTest::stars_data() {
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("stars");
    // The rows pin values inside each band and leave the exact limits open: three stars end
    // somewhere from 1.5 to below 2.5, two somewhere from 2.5 to below 5.1.
    QTest::newRow("the same") << 0.0 << 3;
    QTest::newRow("close") << 1.5 << 3;
    QTest::newRow("near") << 2.5 << 2;
    QTest::newRow("unrelated") << 5.1 << 1;
    // Every ordered comparison with NaN is false, so the result depends on which way the limits
    // are tested; it must come out as the lowest mark.
    QTest::newRow("not a number") << std::nan("") << 1;
}

void ReadingLogicTest::stars() {
    QFETCH(double, distance);
    QFETCH(int, stars);
    QCOMPARE(norvel::reading::starsForDistance(distance), stars);
}

QTEST_APPLESS_MAIN(ReadingLogicTest)
#include "test_reading_logic.moc"
