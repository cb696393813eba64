// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings a pupil starts on a sentence of the spread, as a sequence of
// steps: the owner carries out each step and reports its end, and the sequence
// gives the next one. Read on plays the sentence and every later one of the
// spread with a short pause between; repeat plays it three times with a longer
// pause; read after me plays it, records the pupil for its length and a bit
// more, plays the take back and shows its mark.

namespace norvel::reading {

enum class Mode { ReadOn, Repeat, AfterMe };

constexpr int kReadOnPauseMs = 400;
constexpr int kRepeatPauseMs = 800;
constexpr int kRepeatTimes = 3;
constexpr int kRecordBeyondSentenceMs = 1500;
constexpr int kMarkShownMs = 2000;

struct Step {
    enum Kind { Idle, PlaySentence, Pause, Record, PlayTake, ShowMark };
    Kind kind = Idle;
    int sentence = -1;    // the sentence the step belongs to
    int milliseconds = 0; // how long a pause, a recording or a mark lasts
    bool operator==(const Step&) const = default;
};

class ReadingSequence {
public:
    // Starts `mode` on `sentence` of a spread of `count` sentences, replacing
    // any reading in progress; a sentence outside the spread starts nothing.
    // The first step (Idle when nothing started).
    Step start(Mode mode, int sentence, int count);
    // The sentence's sound of the step in progress lasts `milliseconds`
    // (read after me records that long, and a little more).
    void setSentenceLength(int milliseconds);
    // The step in progress is over; the next one, Idle after the last.
    Step next();
    void stop();

    bool active() const { return m_step.kind != Step::Idle; }
    const Step& step() const { return m_step; }
    Mode mode() const { return m_mode; }

private:
    Step m_step;
    Mode m_mode = Mode::ReadOn;
    int m_count = 0;
    int m_played = 0; // times the sentence has been played (repeat)
    int m_sentenceMs = 0;
};

// The sentence the keyboard moves to from `current` by `delta` (-1 or +1) in a
// spread of `count`, stopping at the ends; with none current yet, the first.
// -1 when the spread has none.
int movedSentence(int current, int delta, int count);

} // namespace norvel::reading
