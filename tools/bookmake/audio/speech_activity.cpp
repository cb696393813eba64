// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/audio/speech_activity.h"

#include <algorithm>
#include <cmath>

namespace norvel::bookaudio {

namespace {

constexpr double floorDb = -120;
// Mains hum (50 or 60 Hz and its first harmonics) lies below speech's own
// band; under it, the soft ends of words would count as quiet.
constexpr double humCutHz = 150;

// A second-order high-pass (Butterworth) at humCutHz.
std::vector<float> withoutHum(const Pcm& pcm) {
    const double w = 2 * M_PI * humCutHz / pcm.rate;
    const double cosw = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1 + alpha;
    const double b0 = (1 + cosw) / 2 / a0, b1 = -(1 + cosw) / a0, b2 = b0;
    const double a1 = -2 * cosw / a0, a2 = (1 - alpha) / a0;
    std::vector<float> out(pcm.samples.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = pcm.samples[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        out[i] = static_cast<float>(y);
    }
    return out;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return floorDb;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

} // namespace

Activity measureActivity(const Pcm& pcm) {
    Activity a;
    if (pcm.rate <= 0 || pcm.samples.empty())
        return a;
    const auto hop = std::max<std::size_t>(1, std::lround(activityHop * pcm.rate));
    const std::size_t window = 2 * hop;
    const std::vector<float> samples = withoutHum(pcm);
    const std::size_t n = samples.size();
    for (std::size_t start = 0; start < n; start += hop) {
        // Centred on the frame, so a level belongs to the 10 ms it is reported for.
        const std::size_t from = start >= hop / 2 ? start - hop / 2 : 0;
        const std::size_t to = std::min(n, from + window);
        double energy = 0;
        for (std::size_t i = from; i < to; ++i)
            energy += static_cast<double>(samples[i]) * samples[i];
        energy /= static_cast<double>(std::max<std::size_t>(1, to - from));
        a.levels.push_back(std::max(floorDb, 10 * std::log10(energy + 1e-300)));
    }
    a.background = percentile(a.levels, 0.10);
    a.speech = percentile(a.levels, 0.95);
    // A fifth of the way up from a noisy room's hiss (and clear of its
    // flutter); in a quiet room 40 dB under the loud frames, which keeps the
    // soft ends of words.
    const double rise = std::max(6.0, 0.2 * (a.speech - a.background));
    a.threshold = std::max(a.speech - 40, a.background + rise);
    return a;
}

std::vector<Span> quietSpans(const Activity& activity, double minLength) {
    std::vector<Span> spans;
    const std::size_t n = activity.levels.size();
    std::size_t i = 0;
    while (i < n) {
        if (activity.active(i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && !activity.active(j))
            ++j;
        const Span span{static_cast<double>(i) * activityHop, static_cast<double>(j) * activityHop};
        if (span.end - span.start >= minLength - 1e-9)
            spans.push_back(span);
        i = j;
    }
    return spans;
}

Span speakingSpan(const Activity& activity) {
    const std::size_t n = activity.levels.size();
    std::size_t first = 0;
    while (first < n && !activity.active(first))
        ++first;
    if (first == n)
        return {};
    std::size_t last = n;
    while (!activity.active(last - 1))
        --last;
    return {static_cast<double>(first) * activityHop, static_cast<double>(last) * activityHop};
}

} // namespace norvel::bookaudio
