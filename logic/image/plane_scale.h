// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Nearest-neighbour scaling of one plane of 8-bit samples (a luma or chroma
// plane of a decoded picture). Scaling the planes before the colours are
// converted moves a quarter of the bytes that scaling the converted picture
// would, and leaves the display nothing to scale.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace norvel::video {

struct Plane {
    const std::uint8_t* data = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

// The source column (or row) of each of `to` destination columns when
// `from` are scaled to `to`: the one under the destination's centre. Empty
// when either count is not positive.
std::vector<int> nearestIndices(int from, int to);

// The columns of a row as runs of neighbouring samples: a scale by a few
// per cent keeps runs of dozens of samples, so a row is a few block copies.
struct Run {
    int from = 0;   // first source column
    int to = 0;     // first destination column
    int length = 0; // samples
    bool operator==(const Run&) const = default;
};
std::vector<Run> runsOf(const std::vector<int>& columns);

// Fills rows.size() rows at `out` (rows `outStride` apart) from `in`: row y
// is source row rows[y] through the column runs. Indices must lie inside
// `in` (nearestIndices' always do).
void scalePlane(const Plane& in, std::uint8_t* out, std::ptrdiff_t outStride,
                const std::vector<Run>& runs, const std::vector<int>& rows);

} // namespace norvel::video
