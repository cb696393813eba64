// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playing point of a video, kept apart from the decoding: it runs with
// the wall clock while playing, holds while paused, jumps on a seek and never
// passes the video's length. Times are seconds; `now` is any steady clock
// the caller reads, so the arithmetic can be tested without waiting.

#include <cstddef>
#include <vector>

namespace norvel::video {

class PlayClock {
public:
    // The length the position stops at; 0 or less (a length the file does
    // not give) leaves it unbounded.
    void setLength(double seconds) { m_length = seconds; }
    double position(double now) const;
    bool running() const { return m_running; }
    void run(double now);                    // goes on from where it stands; nothing if running
    void hold(double now);                   // stops where it stands; nothing if held
    void jumpTo(double seconds, double now); // keeps running or held

private:
    double clamp(double seconds) const;

    double m_length = 0.0;
    double m_base = 0.0;  // the position when it last started or jumped
    double m_since = 0.0; // `now` at that moment
    bool m_running = false;
};

// Which of the pictures waiting to be shown (their times ascending) is shown
// at `position`: the last one that is due; those before it are late and
// dropped. `show` is -1 when none is due yet; `next` is the time of the
// first picture still to come, or a negative number when none is waiting.
struct FramePick {
    int show = -1;
    double next = -1.0;
};
FramePick pickFrame(const std::vector<double>& times, double position);

} // namespace norvel::video
