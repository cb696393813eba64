// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/reading/reading_sequence.h"

#include <algorithm>

namespace norvel::reading {

// Walks a reading through its steps as a small state machine. start sets the first step, next
// derives each following one from the current kind and the mode, and stop returns to Idle. start
// also clears the sentence length, so setSentenceLength has to come after it and before the next
// call that leaves PlaySentence.
Step ReadingSequence::start(Mode mode, int sentence, int count) {
    stop();
    if (sentence < 0 || sentence >= count)
        return m_step;
    m_mode = mode;
    m_count = count;
    m_played = 1;
    m_step = {Step::PlaySentence, sentence, 0};
    return m_step;
}

void ReadingSequence::setSentenceLength(int milliseconds) {
    m_sentenceMs = std::max(0, milliseconds);
}

Step ReadingSequence::next() {
    const int sentence = m_step.sentence;
    switch (m_step.kind) {
    case Step::Idle:
        break;
    case Step::PlaySentence:
        if (m_mode == Mode::ReadOn && sentence + 1 < m_count)
            m_step = {Step::Pause, sentence, kReadOnPauseMs};
        else if (m_mode == Mode::Repeat && m_played < kRepeatTimes)
            m_step = {Step::Pause, sentence, kRepeatPauseMs};
        else if (m_mode == Mode::AfterMe)
            m_step = {Step::Record, sentence, m_sentenceMs + kRecordBeyondSentenceMs};
        else
            stop();
        break;
    case Step::Pause:
        if (m_mode == Mode::ReadOn) {
            m_step = {Step::PlaySentence, sentence + 1, 0};
        } else {
            // Counted as the pause ends: from 1 at the start, two pauses bring it to 3, and the
            // end of that playing stops the reading.
            ++m_played;
            m_step = {Step::PlaySentence, sentence, 0};
        }
        break;
    case Step::Record:
        m_step = {Step::PlayTake, sentence, 0};
        break;
    case Step::PlayTake:
        m_step = {Step::ShowMark, sentence, kMarkShownMs};
        break;
    case Step::ShowMark:
        stop();
        break;
    }
    return m_step;
}

void ReadingSequence::stop() {
    m_step = {};
    m_count = 0;
    m_played = 0;
    m_sentenceMs = 0;
}

int movedSentence(int current, int delta, int count) {
    if (count <= 0)
        return -1;
    // An index left over from a longer spread also goes to the first sentence, whatever delta is.
    if (current < 0 || current >= count)
        return 0;
    return std::clamp(current + delta, 0, count - 1);
}

} // namespace norvel::reading
