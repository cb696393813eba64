// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dynamic time warping of two feature sequences: the cheapest monotonic path
// from both first frames to both last frames.

#include "speech/mfcc.h"

#include <vector>

namespace norvel::bookaudio {

struct FrameRange {
    int first = 0, last = 0;
};

// For each frame of `reference`, the frames of `other` the path pairs it with.
// Long sequences are warped at a coarser step so the path table stays within
// `maxCells` bytes; the ranges are still in `other`'s own frames. Empty when
// either sequence is. `cost`, when given, receives the path's cost per step
// of the two sequences (the lower, the more alike they are).
std::vector<FrameRange> warp(const std::vector<Feature>& reference,
                             const std::vector<Feature>& other,
                             std::size_t maxCells = std::size_t{64} << 20, double* cost = nullptr);

} // namespace norvel::bookaudio
