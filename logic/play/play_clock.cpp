// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/play/play_clock.h"

#include <cmath>

namespace norvel::video {

namespace {

// A picture this close to its time is shown now: the timer that wakes the
// display fires to the millisecond, so waiting for less would wake it twice.
constexpr double kEarly = 0.002;

} // namespace

double PlayClock::clamp(double seconds) const {
    if (!std::isfinite(seconds) || seconds < 0.0)
        return 0.0;
    return m_length > 0.0 && seconds > m_length ? m_length : seconds;
}

double PlayClock::position(double now) const {
    return clamp(m_running ? m_base + (now - m_since) : m_base);
}

void PlayClock::run(double now) {
    if (m_running)
        return;
    m_base = position(now);
    m_since = now;
    m_running = true;
}

void PlayClock::hold(double now) {
    if (!m_running)
        return;
    m_base = position(now);
    m_running = false;
}

void PlayClock::jumpTo(double seconds, double now) {
    m_base = clamp(seconds);
    m_since = now;
}

FramePick pickFrame(const std::vector<double>& times, double position) {
    FramePick pick;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (times[i] <= position + kEarly) {
            pick.show = static_cast<int>(i);
        } else {
            pick.next = times[i];
            break;
        }
    }
    return pick;
}

} // namespace norvel::video
