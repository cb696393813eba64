// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine_fakes.h"

#include <algorithm>

namespace norvel::test {

// Imitates a sound device without a thread: samples wait in m_queue until play() moves them into
// the shared record. The other calls that read or change the queue or the running state run play()
// first, so the device has caught up with the clock. open() must come before heldSeconds(), which
// divides by the rate.
RecordingSink::RecordingSink(std::shared_ptr<const TestClock> clock,
                             std::shared_ptr<SoundRecord> record, double pace, int bufferFrames)
    : m_clock(std::move(clock)), m_record(std::move(record)), m_pace(pace),
      m_bufferFrames(static_cast<std::size_t>(bufferFrames)) {
    m_last = m_clock->now();
}

bool RecordingSink::open(int rate) {
    m_record->rate = rate > 0 ? rate : 48000;
    ++m_record->opens;
    return true;
}

void RecordingSink::play() const {
    const double now = m_clock->now();
    if (m_running)
        m_played += (now - m_last) * m_record->rate * m_pace;
    // Moved on even while stopped, so a pause is not played later.
    m_last = now;
    if (!m_running)
        return;
    // The device takes a whole buffer whenever the one it plays runs out;
    // what the queue cannot give it plays as silence.
    while (m_played >= static_cast<double>(m_pulled)) {
        // Two samples make a frame. With 4814.4 frames played and buffers of 1024, five are
        // pulled, 5120 frames.
        const std::size_t given = std::min(m_bufferFrames, m_queue.size() / 2);
        auto& heard = m_record->heard;
        heard.insert(heard.end(), m_queue.begin(), m_queue.begin() + given * 2);
        heard.resize(heard.size() + (m_bufferFrames - given) * 2, 0);
        m_queue.erase(m_queue.begin(), m_queue.begin() + given * 2);
        m_pulled += m_bufferFrames;
    }
}

void RecordingSink::queue(const std::int16_t* stereo, std::size_t frames) {
    play();
    m_queue.insert(m_queue.end(), stereo, stereo + frames * 2);
    m_record->queuedFrames += frames;
}

double RecordingSink::heldSeconds() const {
    play();
    const double inDevice = std::max(static_cast<double>(m_pulled) - m_played, 0.0);
    return (static_cast<double>(m_queue.size() / 2) + inDevice) / m_record->rate;
}

void RecordingSink::clear() {
    // Sound already due is recorded before the rest is dropped.
    play();
    m_queue.clear();
}

void RecordingSink::setRunning(bool running) {
    play();
    if (running && m_record->startedAt < 0.0)
        m_record->startedAt = m_clock->now();
    m_running = running;
    // On the first start 0 played meets 0 pulled, so one buffer is taken at once.
    play();
}

} // namespace norvel::test
