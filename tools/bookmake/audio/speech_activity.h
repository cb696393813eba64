// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a recording speaks and where it is quiet, from 10 ms frame levels
// measured against the recording's own background and speech levels, so that a
// quiet room and a noisy one are judged alike.

#include "tools/bookmake/audio/book_audio.h"

#include <vector>

namespace norvel::bookaudio {

constexpr double activityHop = 0.010; // seconds per frame

struct Activity {
    std::vector<double> levels; // dBFS per frame (RMS over 20 ms), floored at -120
    double background = -120;   // a quiet frame's level
    double speech = -120;       // a loud frame's level
    double threshold = -120;    // frames above it speak
    // The room's floor with its flutter: a frame above it still sounds. A
    // word's fading end lies between this and `threshold`.
    double floor = -120;
    // The same below 1 kHz, where a voice's fading end outlasts the hiss.
    std::vector<double> voiceLevels;
    double voiceFloor = -120;
    // The room's mean level in each band and how far a mean over a tenth of a
    // second of it strays: a word's last breath, under the room's own level,
    // still lifts that mean.
    double roomMean = -120, voiceRoomMean = -120;
    double roomStray = 0, voiceRoomStray = 0;
    bool active(std::size_t frame) const { return levels[frame] > threshold; }
};

Activity measureActivity(const Pcm& pcm);

struct Span {
    double start = 0, end = 0; // seconds
};

// Runs of quiet frames at least `minLength` long, in order.
std::vector<Span> quietSpans(const Activity& activity, double minLength);

// From the first speaking frame to the last one; empty (start == end) when none speaks.
Span speakingSpan(const Activity& activity);

// `speech` (its edges on frame boundaries) widened on each side over the
// frames that still sound above the room's floor, never past `limits`: the
// soft onset before the first loud frame and the fading end after the last.
Span soundingSpan(const Activity& activity, Span speech, Span limits);

} // namespace norvel::bookaudio
