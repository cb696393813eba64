// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/take_distance.h"

#include "speech/dtw.h"
#include "speech/mfcc.h"

#include <cmath>

namespace norvel::bookaudio {

// Scores a take by turning both recordings into cepstra, warping one onto the other and averaging
// the distances of the paired frames. Each sentence frame first averages over its own range, so a
// sound the take draws out weighs no more than a quick one.
std::optional<double> takeDistance(const Pcm& sentence, const Pcm& take) {
    const auto reference = mfcc(sentence);
    const auto other = mfcc(take);
    const auto path = warp(reference, other);
    if (path.empty())
        return std::nullopt;
    double total = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        double sum = 0;
        for (int j = path[i].first; j <= path[i].last; ++j) {
            double squares = 0;
            for (int c = 0; c < cepstra; ++c) {
                const double d = reference[i][c] - other[static_cast<std::size_t>(j)][c];
                squares += d * d;
            }
            sum += std::sqrt(squares);
        }
        // Both ends are included: a range of 3 to 5 divides by 3.
        total += sum / (path[i].last - path[i].first + 1);
    }
    return total / static_cast<double>(path.size());
}

} // namespace norvel::bookaudio
