// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mark of a pupil's take: silence gets no star; otherwise one to three
// stars by how far, on average along the best time warp, the take's cepstra
// lie from the sentence's.

#include <cstddef>
#include <span>

namespace norvel::reading {

constexpr int kMostStars = 3;

// The part of `samples` between the first and the last 20 ms window whose
// loudness reaches the speaking level; empty when no window does.
struct Voiced {
    std::size_t first = 0, count = 0;
};
Voiced voicedPart(std::span<const float> samples, int rate);

// Stars for a mean cepstral distance per frame: 1 to 3, fewer the farther.
int starsForDistance(double meanDistance);

} // namespace norvel::reading
