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

} // namespace

std::vector<FrameRange> warp(const std::vector<Feature>& reference,
                             const std::vector<Feature>& other, std::size_t maxCells) {
    if (reference.empty() || other.empty())
        return {};
    std::size_t factor = 1;
    while ((reference.size() / factor + 1) * (other.size() / factor + 1) > maxCells)
        ++factor;
    const auto ref = pooled(reference, factor);
    const auto oth = pooled(other, factor);
    const std::size_t n = ref.size(), m = oth.size();

    // Symmetric steps (a diagonal counts its cost twice), so the path has no
    // preference for either sequence's pace.
    constexpr float unreachable = std::numeric_limits<float>::infinity();
    std::vector<std::uint8_t> steps(n * m);
    std::vector<float> previous(m, unreachable), current(m);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            const float d = distance(ref[i], oth[j]);
            if (i == 0 && j == 0) {
                current[j] = d;
                steps[0] = Diagonal;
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
            steps[i * m + j] = step;
        }
        std::swap(previous, current);
    }

    std::vector<FrameRange> coarse(n, FrameRange{std::numeric_limits<int>::max(), -1});
    std::size_t i = n - 1, j = m - 1;
    while (true) {
        auto& range = coarse[i];
        range.first = std::min(range.first, static_cast<int>(j));
        range.last = std::max(range.last, static_cast<int>(j));
        if (i == 0 && j == 0)
            break;
        switch (steps[i * m + j]) {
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

    const int otherLast = static_cast<int>(other.size()) - 1;
    const int f = static_cast<int>(factor);
    std::vector<FrameRange> ranges(reference.size());
    for (std::size_t k = 0; k < reference.size(); ++k) {
        const auto& c = coarse[k / factor];
        ranges[k] = {std::min(otherLast, c.first * f), std::min(otherLast, c.last * f + f - 1)};
    }
    return ranges;
}

} // namespace norvel::bookaudio
