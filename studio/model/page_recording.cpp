// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/model/page_recording.h"

#include "tools/bookmake/audio/book_audio.h"

#include <algorithm>
#include <cmath>

namespace norvel::studio {

namespace {

// A page's recording is minutes long at most; an hour bounds the memory a
// strange file can take (an hour at 48 kHz is 330 MB of samples).
constexpr double kLongestRecording = 3600;

} // namespace

std::optional<SoundClip> readRecording(const std::string& path, std::string& error) {
    const auto pcm = bookaudio::decodeFile(path, &error);
    if (!pcm)
        return std::nullopt;
    // Decoding can succeed and still give nothing to cut. This check also keeps the division by
    // the rate below away from zero.
    if (pcm->rate <= 0 || pcm->samples.empty()) {
        error = "it holds no sound";
        return std::nullopt;
    }
    if (double(pcm->samples.size()) / pcm->rate > kLongestRecording) {
        error = "it is longer than an hour";
        return std::nullopt;
    }
    SoundClip clip;
    clip.rate = pcm->rate;
    clip.samples.reserve(pcm->samples.size());
    for (float s : pcm->samples) {
        // Samples that are not finite become silence, because std::clamp lets a NaN through and
        // lround has no defined result for one. The scale is 32767 both ways: 1.0 gives 32767 and
        // -1.0 gives -32767, so the rounded value fits 16 bits.
        const float clamped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        clip.samples.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
    }
    return clip;
}

std::optional<std::vector<SentenceSpan>> alignRecording(const SoundClip& recording,
                                                        const std::vector<std::string>& texts,
                                                        const std::string& language,
                                                        std::string& error) {
    if (texts.empty()) {
        error = "the spread has no sentences";
        return std::nullopt;
    }
    bookaudio::AlignProblem problem = bookaudio::AlignProblem::None;
    const auto segments = bookaudio::alignSentences(toPcm(recording), texts, language, &problem);
    // Spans are paired with sentences by index, so a result with a different count is refused too.
    // If that happens with `problem` still None, the default branch words the error.
    if (!segments || segments->size() != texts.size()) {
        switch (problem) {
        case bookaudio::AlignProblem::Silent:
            error = "the recording is silent";
            break;
        case bookaudio::AlignProblem::TooShort:
            error = "the recording is too short for the spread's sentences";
            break;
        default:
            error = "the recording and the sentences could not be matched";
        }
        return std::nullopt;
    }
    std::vector<SentenceSpan> spans;
    for (const bookaudio::Segment& s : *segments)
        spans.push_back({s.start, s.end});
    return spans;
}

std::vector<Hotspot> withRecordedSounds(std::vector<Hotspot> hotspots, const SoundClip& recording,
                                        const std::vector<SentenceSpan>& spans) {
    // The shorter list ends the loop: with 5 hotspots and 3 spans the last two hotspots keep their
    // sounds.
    for (std::size_t i = 0; i < hotspots.size() && i < spans.size(); ++i) {
        // Written as a negation so that a span with a NaN bound is passed over as well, not just
        // an empty or reversed one.
        if (!(spans[i].end > spans[i].start))
            continue;
        // An empty result leaves both the old sound and its flags in place.
        Bytes wave = cutSound(cut(recording, spans[i].start, spans[i].end));
        if (!wave.empty()) {
            // A new pointer marks the sound as changed, since StudioBook compares sounds by
            // pointer and not by their bytes.
            hotspots[i].sound = std::make_shared<const Bytes>(std::move(wave));
            hotspots[i].makeFlags.clear(); // cut afresh: what the maker doubted is gone
        }
    }
    return hotspots;
}

} // namespace norvel::studio
