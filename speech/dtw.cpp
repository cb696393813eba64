// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dtw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace norvel::bookaudio {

namespace {

enum Step : std::uint8_t { Diagonal, Down, Right }; // Down advances the reference only

std::vector<Feature> pooled(const std::vector<Feature>& in, std::size_t factor) {
    if (factor <= 1)
        return in;
    std::vector<Feature> out((in.size() + factor - 1) / factor, Feature{});
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t from = i * factor, to = std::min(in.size(), from + factor);
        for (std::size_t k = from; k < to; ++k)
            for (int c = 0; c < cepstra; ++c)
                out[i][c] += in[k][c] / static_cast<float>(to - from);
    }
    return out;
}

float distance(const Feature& a, const Feature& b) {
    float sum = 0;
    for (int c = 0; c < cepstra; ++c)
        sum += (a[c] - b[c]) * (a[c] - b[c]);
    return std::sqrt(sum);
}

// The coarsest step is the smallest that keeps the table within `maxCells`.
std::size_t poolingFactor(std::size_t a, std::size_t b, std::size_t maxCells) {
    std::size_t factor = 1;
    while ((a / factor + 1) * (b / factor + 1) > maxCells)
        ++factor;
    return factor;
}

// The step that reaches each cell of the table on the cheapest path, row by
// row (a row is a frame of the reference), and the whole path's cost.
struct StepTable {
    std::size_t columns = 0;
    std::vector<std::uint8_t> steps;
    float cost = 0;

    Step at(std::size_t i, std::size_t j) const {
        return static_cast<Step>(steps[i * columns + j]);
    }
};

// Symmetric steps (a diagonal counts its cost twice), so the path has no
// preference for either sequence's pace.
StepTable cheapestSteps(const std::vector<Feature>& ref, const std::vector<Feature>& oth) {
    const std::size_t n = ref.size(), m = oth.size();
    constexpr float unreachable = std::numeric_limits<float>::infinity();
    StepTable table{m, std::vector<std::uint8_t>(n * m), 0};
    std::vector<float> previous(m, unreachable), current(m);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            const float d = distance(ref[i], oth[j]);
            if (i == 0 && j == 0) {
                current[j] = d;
                table.steps[0] = Diagonal;
                continue;
            }
            float best = unreachable;
            Step step = Diagonal;
            if (i > 0 && j > 0 && previous[j - 1] + 2 * d < best) {
                best = previous[j - 1] + 2 * d;
                step = Diagonal;
            }
            if (i > 0 && previous[j] + d < best) {
                best = previous[j] + d;
                step = Down;
            }
            if (j > 0 && current[j - 1] + d < best) {
                best = current[j - 1] + d;
                step = Right;
            }
            current[j] = best;
            table.steps[i * m + j] = step;
        }
        std::swap(previous, current);
    }
    table.cost = previous[m - 1];
    return table;
}

// Back from both last frames to both first: for each reference frame, the
// frames of the other sequence the path pairs it with.
std::vector<FrameRange> tracePath(const StepTable& table, std::size_t n) {
    std::vector<FrameRange> path(n, FrameRange{std::numeric_limits<int>::max(), -1});
    std::size_t i = n - 1, j = table.columns - 1;
    while (true) {
        auto& range = path[i];
        range.first = std::min(range.first, static_cast<int>(j));
        range.last = std::max(range.last, static_cast<int>(j));
        if (i == 0 && j == 0)
            break;
        switch (table.at(i, j)) {
        case Diagonal:
            --i, --j;
            break;
        case Down:
            --i;
            break;
        case Right:
            --j;
            break;
        }
    }
    return path;
}

// A path over pooled frames, given for each of the reference's own frames in
// the other sequence's own frames.
std::vector<FrameRange> unpooled(const std::vector<FrameRange>& coarse, std::size_t factor,
                                 std::size_t referenceFrames, std::size_t otherFrames) {
    const int otherLast = static_cast<int>(otherFrames) - 1;
    const int f = static_cast<int>(factor);
    std::vector<FrameRange> ranges(referenceFrames);
    for (std::size_t k = 0; k < referenceFrames; ++k) {
        const auto& c = coarse[k / factor];
        ranges[k] = {std::min(otherLast, c.first * f), std::min(otherLast, c.last * f + f - 1)};
    }
    return ranges;
}

} // namespace

std::vector<FrameRange> warp(const std::vector<Feature>& reference,
                             const std::vector<Feature>& other, std::size_t maxCells,
                             double* cost) {
    if (reference.empty() || other.empty())
        return {};
    const std::size_t factor = poolingFactor(reference.size(), other.size(), maxCells);
    const auto ref = pooled(reference, factor);
    const auto oth = pooled(other, factor);
    const StepTable table = cheapestSteps(ref, oth);
    if (cost)
        *cost = table.cost / static_cast<double>(ref.size() + oth.size());
    return unpooled(tracePath(table, ref.size()), factor, reference.size(), other.size());
}

} // namespace norvel::bookaudio
