// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting a clip out of a recording and writing it as the WAVE the viewer plays.

#include "logic/sound/sound_wave_chunks.h"
#include "tools/bookmake/audio/book_audio.h"

#include <algorithm>
#include <cmath>

namespace norvel::bookaudio {

// Cuts by time: both edges, in seconds, are rounded to the nearest sample and held inside the
// recording. An empty or backwards segment gives no samples but keeps the rate.
Pcm slice(const Pcm& pcm, Segment segment) {
    Pcm out;
    out.rate = pcm.rate;
    if (pcm.rate <= 0 || !(segment.end > segment.start)) // also refuses NaN
        return out;
    const double total = static_cast<double>(pcm.samples.size());
    // Clamped while still a double, so the cast below cannot overflow; 0.5 s at 22050 Hz is sample
    // 11025.
    const double first = std::clamp(std::round(segment.start * pcm.rate), 0.0, total);
    const double last = std::clamp(std::round(segment.end * pcm.rate), 0.0, total);
    out.samples.assign(pcm.samples.begin() + static_cast<std::ptrdiff_t>(first),
                       pcm.samples.begin() + static_cast<std::ptrdiff_t>(std::max(first, last)));
    return out;
}

std::vector<std::uint8_t> wav16Mono(const Pcm& pcm) {
    std::vector<std::int16_t> samples;
    samples.reserve(pcm.samples.size());
    for (float sample : pcm.samples) {
        // Clamping would let NaN through, so non-finite samples become silence.
        const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        // Full scale is symmetric: -1 gives -32767, and 0.5 rounds to 16384.
        samples.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
    }
    return pcmWave(samples, 1, std::max(pcm.rate, 1));
}

} // namespace norvel::bookaudio
