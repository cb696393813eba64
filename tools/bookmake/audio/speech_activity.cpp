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

// A voice's fading end keeps its strength below this, where a room's hiss
// has little of its own.
constexpr double voiceBandHz = 1000;

// A second-order Butterworth filter over `in`: high-pass or low-pass at `cutHz`.
std::vector<float> filtered(const std::vector<float>& in, int rate, double cutHz, bool highPass) {
    const double w = 2 * M_PI * cutHz / rate;
    const double cosw = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1 + alpha;
    const double b0 = (highPass ? 1 + cosw : 1 - cosw) / 2 / a0;
    const double b1 = (highPass ? -(1 + cosw) : 1 - cosw) / a0, b2 = b0;
    const double a1 = -2 * cosw / a0, a2 = (1 - alpha) / a0;
    std::vector<float> out(in.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = in[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        out[i] = static_cast<float>(y);
    }
    return out;
}

// 10 ms frame levels of `samples` (dBFS over 20 ms, centred on the frame).
std::vector<double> frameLevels(const std::vector<float>& samples, int rate) {
    std::vector<double> levels;
    const auto hop = std::max<std::size_t>(1, std::lround(activityHop * rate));
    const std::size_t window = 2 * hop;
    const std::size_t n = samples.size();
    // Frame k starts at k times 10 ms, rounded to a sample: a hop of whole
    // samples (221 at 22050 Hz) would drift from the frames' times, by a
    // quarter of a second over a page of two minutes.
    for (std::size_t k = 0;; ++k) {
        const auto start =
            static_cast<std::size_t>(std::llround(static_cast<double>(k) * activityHop * rate));
        if (start >= n)
            break;
        const std::size_t from = start >= hop / 2 ? start - hop / 2 : 0;
        const std::size_t to = std::min(n, from + window);
        double energy = 0;
        for (std::size_t i = from; i < to; ++i)
            energy += static_cast<double>(samples[i]) * samples[i];
        energy /= static_cast<double>(std::max<std::size_t>(1, to - from));
        levels.push_back(std::max(floorDb, 10 * std::log10(energy + 1e-300)));
    }
    return levels;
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
    const std::vector<float> samples = filtered(pcm.samples, pcm.rate, humCutHz, true);
    a.levels = frameLevels(samples, pcm.rate);
    a.voiceLevels = 2 * voiceBandHz < pcm.rate
                        ? frameLevels(filtered(samples, pcm.rate, voiceBandHz, false), pcm.rate)
                        : a.levels;
    a.background = percentile(a.levels, 0.10);
    a.speech = percentile(a.levels, 0.95);
    // A fifth of the way up from a noisy room's hiss (and clear of its
    // flutter); in a quiet room 40 dB under the loud frames, which keeps the
    // soft ends of words.
    const double rise = std::max(6.0, 0.2 * (a.speech - a.background));
    a.threshold = std::max(a.speech - 40, a.background + rise);
    // The room's own flutter is read from its quietest frames (their spread
    // below the tenth percentile is some three quarters of a deviation); a
    // few deviations above the room's mean a frame is sound, however faint.
    // In digital silence, a frame 60 dB under the speech is nothing one hears.
    const auto floorOf = [&](const std::vector<double>& levels) {
        const double background = percentile(levels, 0.10);
        const double deviation = (background - percentile(levels, 0.02)) / 0.77;
        const double above = std::clamp(4.3 * deviation, 0.5, rise);
        return std::max(background + above, percentile(levels, 0.95) - 60);
    };
    a.floor = std::min(a.threshold, floorOf(a.levels));
    a.voiceFloor = floorOf(a.voiceLevels);
    // A frame's level strays about its mean by a deviation, the tenth
    // percentile 1.28 deviations under it; a mean over ten frames that
    // overlap by half strays some 2.2 times less.
    const auto roomOf = [&](const std::vector<double>& levels, double& mean, double& stray) {
        const double background = percentile(levels, 0.10);
        const double deviation = (background - percentile(levels, 0.02)) / 0.77;
        mean = background + 1.28 * deviation;
        stray = deviation / 2.2;
    };
    roomOf(a.levels, a.roomMean, a.roomStray);
    roomOf(a.voiceLevels, a.voiceRoomMean, a.voiceRoomStray);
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

Span soundingSpan(const Activity& activity, Span speech, Span limits) {
    const auto frame = [](double seconds) {
        return static_cast<std::ptrdiff_t>(std::lround(seconds / activityHop));
    };
    const auto n = static_cast<std::ptrdiff_t>(activity.levels.size());
    const std::ptrdiff_t lowest = std::max<std::ptrdiff_t>(0, frame(limits.start));
    const std::ptrdiff_t highest = std::min(n, frame(limits.end));
    std::ptrdiff_t first = frame(speech.start), last = frame(speech.end); // [first, last)
    // Judged over the frame and the two beyond it, away from the speech, so
    // that the room's flutter neither ends a fading sound early nor draws it
    // out, and the loud frames do not lend it their level.
    const auto above = [&](const std::vector<double>& levels, double floor, std::ptrdiff_t i,
                           std::ptrdiff_t away) {
        double sum = 0;
        int count = 0;
        for (std::ptrdiff_t j = i; j >= 0 && j < n && count < 3; j += away, ++count)
            sum += levels[static_cast<std::size_t>(j)];
        return count > 0 && sum / count > floor;
    };
    // A voiced end stands out of the hiss in the voice's band, a hissed one
    // ("s", "sh") over the whole band.
    const auto sounds = [&](std::ptrdiff_t i, std::ptrdiff_t away) {
        return above(activity.levels, activity.floor, i, away) ||
               above(activity.voiceLevels, activity.voiceFloor, i, away);
    };
    while (first > lowest && first - 1 < n && sounds(first - 1, -1))
        --first;
    while (last < highest && last >= 0 && sounds(last, 1))
        ++last;
    // Past that, a word's last breath may lie under the room's level: the
    // end runs on while the next tenth of a second is clearly louder, on the
    // whole, than the room alone (and than 60 dB under the speech, nothing
    // one hears, in a room all but silent).
    constexpr std::ptrdiff_t breath = 10;
    constexpr double leastLift = 0.2; // dB
    const auto lifted = [&](const std::vector<double>& levels, double mean, double stray,
                            std::ptrdiff_t i) {
        if (i + breath > n)
            return false;
        double sum = 0;
        for (std::ptrdiff_t j = i; j < i + breath; ++j)
            sum += levels[static_cast<std::size_t>(j)];
        return sum / breath > std::max(mean + std::max(2 * stray, leastLift), activity.speech - 60);
    };
    while (last < highest && last >= 0 &&
           (lifted(activity.levels, activity.roomMean, activity.roomStray, last) ||
            lifted(activity.voiceLevels, activity.voiceRoomMean, activity.voiceRoomStray, last)))
        ++last;
    return {std::max(limits.start, static_cast<double>(first) * activityHop),
            std::min(limits.end, static_cast<double>(last) * activityHop)};
}

} // namespace norvel::bookaudio
