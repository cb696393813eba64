// SPDX-License-Identifier: GPL-3.0-or-later
// A sentence clip as the book plays it: no lead-in or tail of room noise, and
// every sentence at one loudness, so a pupil never has to reach for the volume.

#include "tools/bookmake/audio/book_audio.h"
#include "speech/rate_limits.h"
#include "tools/bookmake/audio/speech_activity.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace norvel::bookaudio {

namespace {

constexpr double trimGuard = 0.05; // kept around speech so soft ends are not clipped
constexpr double gatingBlock = 0.4;
constexpr float peakCeiling = 0.99f;

struct MeterFreer {
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};

// The clip's integrated loudness in LUFS, or nothing for silence. A clip
// shorter than one gating block is measured with quiet after it, which the
// absolute gate leaves out.
std::optional<double> loudness(const Pcm& pcm) {
    std::unique_ptr<ebur128_state, MeterFreer> meter(
        ebur128_init(1, static_cast<unsigned long>(pcm.rate), EBUR128_MODE_I));
    if (!meter)
        return std::nullopt;
    ebur128_add_frames_float(meter.get(), pcm.samples.data(), pcm.samples.size());
    const auto block = static_cast<std::size_t>(std::ceil(gatingBlock * pcm.rate));
    if (pcm.samples.size() < block) {
        const std::vector<float> quiet(block - pcm.samples.size(), 0.0f);
        ebur128_add_frames_float(meter.get(), quiet.data(), quiet.size());
    }
    double lufs = 0;
    if (ebur128_loudness_global(meter.get(), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs))
        return std::nullopt;
    return lufs;
}

} // namespace

Pcm finishSentence(const Pcm& clip, double targetLufs) {
    if (!usableRate(clip.rate) || clip.samples.empty())
        return clip;
    const Span speech = speakingSpan(measureActivity(clip));
    if (!(speech.end > speech.start))
        return {clip.rate, {}};
    return finishCut(slice(clip, {speech.start - trimGuard, speech.end + trimGuard}), targetLufs);
}

Pcm finishCut(const Pcm& cut, double targetLufs) {
    if (!usableRate(cut.rate) || cut.samples.empty())
        return {cut.rate, {}};
    Pcm out = cut;
    const auto measured = loudness(out);
    if (!measured)
        return out;
    float gain = static_cast<float>(std::pow(10.0, (targetLufs - *measured) / 20));
    // A target that would clip the peaks is given up rather than distorting:
    // the sentence ends up as loud as it can be without clipping.
    float peak = 0;
    for (float s : out.samples)
        peak = std::max(peak, std::abs(s));
    if (peak * gain > peakCeiling)
        gain = peakCeiling / peak;
    for (float& s : out.samples)
        s *= gain;
    return out;
}

} // namespace norvel::bookaudio
