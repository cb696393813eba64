// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/model/sound_clip.h"

#include "tools/bookmake/audio/book_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace norvel::studio {

namespace {

// Puts the value together byte by byte, so neither the alignment of `p` nor the byte order of the
// machine matters. The caller must have checked that four bytes are there.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

// Divides by 32768 so that the lowest sample, -32768, becomes exactly -1; the highest, 32767,
// stays just below 1.
bookaudio::Pcm toPcm(const SoundClip& clip) {
    bookaudio::Pcm pcm;
    pcm.rate = clip.rate;
    pcm.samples.reserve(clip.samples.size());
    for (std::int16_t s : clip.samples)
        pcm.samples.push_back(float(s) / 32768.0f);
    return pcm;
}

// Walks the chunks first and mixes the samples afterwards, so the order of the format and data
// chunks does not matter.
std::optional<SoundClip> readWave(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int channels = 0, bits = 0, rate = 0;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = le32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        // A chunk that claims more than the file holds is cut to what is there, so a file broken
        // off in its samples still gives the part it has.
        const std::size_t length = std::min<std::size_t>(size, bytes.size() - body);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && length >= 16) {
            if (le16(bytes.data() + body) != 1) // PCM only
                return std::nullopt;
            channels = le16(bytes.data() + body + 2);
            rate = static_cast<int>(le32(bytes.data() + body + 4));
            bits = le16(bytes.data() + body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // A view into `bytes`, not a copy. A later data chunk replaces an earlier one.
            data = bytes.subspan(body, length);
            haveData = true;
        }
        // Chunks start at even offsets, so a body of 5 bytes takes up 6.
        at = body + length + (length & 1);
    }
    // Also refuses a file without a format chunk, whose values are still 0. These limits keep the
    // frame size below from being zero and the sum of 8 channels well inside an int.
    if (!haveData || channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
        (bits != 8 && bits != 16))
        return std::nullopt;
    const std::size_t frame = std::size_t(channels) * std::size_t(bits / 8);
    SoundClip clip;
    clip.rate = rate;
    clip.samples.reserve(data.size() / frame);
    // An incomplete frame at the end is left out.
    for (std::size_t at = 0; at + frame <= data.size(); at += frame) {
        // The channels are averaged: 1000 and -500 give 250. Samples of 8 bits are unsigned with
        // their middle at 128, so 200 becomes 72 * 256 = 18432.
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += bits == 16 ? static_cast<std::int16_t>(le16(data.data() + at + 2 * c))
                              : (int(data[at + c]) - 128) * 256;
        clip.samples.push_back(static_cast<std::int16_t>(sum / channels));
    }
    return clip;
}

SoundClip cut(const SoundClip& clip, double start, double end) {
    // Seconds to a sample index, rounded down: 0.5 s at 22050 Hz is sample 11025. The minimum
    // holds the index within the clip should the floating-point product come out too high.
    const auto at = [&](double seconds) {
        const double frame = std::floor(std::clamp(seconds, 0.0, clip.seconds()) * clip.rate);
        return std::min(static_cast<std::size_t>(frame), clip.samples.size());
    };
    // An end before the start gives an empty clip, not a reversed range.
    const std::size_t from = at(start), to = std::max(from, at(end));
    return {clip.rate, std::vector<std::int16_t>(clip.samples.begin() + std::ptrdiff_t(from),
                                                 clip.samples.begin() + std::ptrdiff_t(to))};
}

Bytes bookSound(const SoundClip& clip) {
    if (clip.samples.empty() || clip.rate <= 0)
        return {};
    // finishSentence can leave no samples at all, and that is passed on as no sound instead of a
    // WAVE without content.
    const bookaudio::Pcm finished = bookaudio::finishSentence(toPcm(clip));
    if (finished.samples.empty())
        return {};
    return bookaudio::wav16Mono(finished);
}

Bytes cutSound(const SoundClip& clip) {
    if (clip.samples.empty() || clip.rate <= 0)
        return {};
    // finishCut takes the place of finishSentence, the step that bookSound and spokenSound go
    // through.
    const bookaudio::Pcm finished = bookaudio::finishCut(toPcm(clip));
    return finished.samples.empty() ? Bytes() : bookaudio::wav16Mono(finished);
}

Bytes spokenSound(const std::string& text, const std::string& language) {
    const bookaudio::Pcm spoken = bookaudio::synthesize(text, language);
    if (spoken.samples.empty())
        return {};
    const bookaudio::Pcm finished = bookaudio::finishSentence(spoken);
    return finished.samples.empty() ? Bytes() : bookaudio::wav16Mono(finished);
}

// The widening to int comes before abs because -32768 has no positive 16-bit counterpart. Over
// 32767 it would come out slightly above 1, hence the minimum. No samples give 0.
double peakLevel(std::span<const std::int16_t> samples) {
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return std::min(1.0, peak / 32767.0);
}

} // namespace norvel::studio
