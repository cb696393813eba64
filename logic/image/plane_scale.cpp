// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/image/plane_scale.h"

#include <cstring>

namespace norvel::video {

// Scales a sample plane in two stages, so that the index arithmetic is done once and not for every
// sample. This function maps destination positions to source positions for columns and for rows,
// runsOf packs the column map into block copies, and scalePlane applies both to the samples.
std::vector<int> nearestIndices(int from, int to) {
    std::vector<int> indices;
    if (from <= 0 || to <= 0)
        return indices;
    indices.resize(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        // (i + 1/2) * from / to, in integers wide enough for any picture side.
        const std::int64_t at = (2 * std::int64_t(i) + 1) * from / (2 * std::int64_t(to));
        // Scaling 4 to 2 picks 1 and 3; scaling 2 to 4 picks 0, 0, 1, 1.
        indices[static_cast<std::size_t>(i)] = static_cast<int>(at < from ? at : from - 1);
    }
    return indices;
}

std::vector<Run> runsOf(const std::vector<int>& columns) {
    std::vector<Run> runs;
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const int column = columns[x];
        // A repeated column ends a run: 0, 0, 1, 1 becomes the runs 0, then 0 to 1, then 1.
        if (!runs.empty() && runs.back().from + runs.back().length == column)
            ++runs.back().length;
        else
            runs.push_back({column, static_cast<int>(x), 1});
    }
    return runs;
}

void scalePlane(const Plane& in, std::uint8_t* out, std::ptrdiff_t outStride,
                const std::vector<Run>& runs, const std::vector<int>& rows) {
    const Run* first = runs.data();
    const Run* last = first + runs.size();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::uint8_t* from = in.data + rows[y] * in.stride;
        std::uint8_t* to = out + static_cast<std::ptrdiff_t>(y) * outStride;
        // Source and destination must not overlap, as memcpy requires.
        for (const Run* run = first; run != last; ++run)
            std::memcpy(to + run->to, from + run->from, static_cast<std::size_t>(run->length));
    }
}

} // namespace norvel::video
