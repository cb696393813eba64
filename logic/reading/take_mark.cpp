// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/reading/take_mark.h"

#include <algorithm>
#include <cmath>

namespace norvel::reading {

namespace {

// About -40 dBFS: above a quiet room through a laptop microphone, below speech.
constexpr double kSpeakingRms = 0.01;

} // namespace

Voiced voicedPart(std::span<const float> samples, int rate) {
    if (rate <= 0)
        return {};
    const std::size_t window = std::max<std::size_t>(1, static_cast<std::size_t>(rate) / 50);
    std::size_t first = samples.size(), end = 0;
    for (std::size_t at = 0; at < samples.size(); at += window) {
        const std::size_t to = std::min(samples.size(), at + window);
        double squares = 0;
        for (std::size_t k = at; k < to; ++k)
            squares += static_cast<double>(samples[k]) * samples[k];
        if (std::sqrt(squares / static_cast<double>(to - at)) >= kSpeakingRms) {
            first = std::min(first, at);
            end = to;
        }
    }
    if (end <= first)
        return {};
    return {first, end - first};
}

int starsForDistance(double meanDistance) {
    // Cepstra normalised per coefficient: the same speech lies near 0, two
    // unrelated sounds near sqrt(2 x 13) = 5.1.
    if (!(meanDistance < 3.0))
        return 1;
    return meanDistance < 1.8 ? 3 : 2;
}

} // namespace norvel::reading
