// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/audio/boundary_snap.h"

#include <algorithm>
#include <limits>

namespace norvel::bookaudio {

namespace {

// Seconds of mismatch a boundary may carry before it is better left unsnapped.
constexpr double unsnappedCost = 0.6;

// How far a pause lies from where a boundary was expected; among pauses that
// overlap the expectation, the longer overlap wins.
double cost(const Span& expected, const Span& pause) {
    const double apart = std::max({0.0, pause.start - expected.end, expected.start - pause.end});
    const double overlap =
        std::max(0.0, std::min(expected.end, pause.end) - std::max(expected.start, pause.start));
    return apart - 0.2 * std::min(overlap, 0.5);
}

} // namespace

std::vector<std::optional<std::size_t>> choosePauses(const std::vector<Span>& expected,
                                                     const std::vector<Span>& pauses) {
    const std::size_t nb = expected.size(), np = pauses.size();
    constexpr double none = std::numeric_limits<double>::infinity();
    constexpr int unsnapped = -1;
    // best[b][u + 1]: the least cost of boundaries 0..b when the last pause used
    // is u (-1: none yet); from[b][u + 1] says what boundary b took.
    std::vector<std::vector<double>> best(nb + 1, std::vector<double>(np + 1, none));
    std::vector<std::vector<int>> from(nb + 1, std::vector<int>(np + 1, unsnapped));
    best[0][0] = 0;
    for (std::size_t b = 0; b < nb; ++b) {
        double lowest = none; // the least best[b][v + 1] over v < u
        for (std::size_t u = 0; u <= np; ++u) {
            if (best[b][u] + unsnappedCost < best[b + 1][u]) {
                best[b + 1][u] = best[b][u] + unsnappedCost;
                from[b + 1][u] = unsnapped;
            }
            if (u > 0) {
                const double c = lowest + cost(expected[b], pauses[u - 1]);
                if (c < best[b + 1][u]) {
                    best[b + 1][u] = c;
                    from[b + 1][u] = static_cast<int>(u - 1);
                }
            }
            lowest = std::min(lowest, best[b][u]);
        }
    }

    std::vector<std::optional<std::size_t>> chosen(nb);
    std::size_t u = static_cast<std::size_t>(std::min_element(best[nb].begin(), best[nb].end()) -
                                             best[nb].begin());
    for (std::size_t b = nb; b > 0; --b) {
        const int took = from[b][u];
        if (took == unsnapped)
            continue; // the same last pause, one boundary earlier
        chosen[b - 1] = static_cast<std::size_t>(took);
        // The earlier boundaries ended on some pause before this one: find which.
        std::size_t v = 0;
        for (std::size_t w = 1; w < u; ++w)
            if (best[b - 1][w] < best[b - 1][v])
                v = w;
        u = v;
    }
    return chosen;
}

} // namespace norvel::bookaudio
