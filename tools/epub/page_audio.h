// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound of one book page: its sentence sounds one after the other, each
// padded with silence to a whole number of 10 ms so that every sentence
// starts and ends exactly on the times its clip gives, encoded as AAC in an
// MP4 file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace norvel::epub {

inline constexpr int kAudioRate = 44100;
inline constexpr int kAudioBitRate = 64000;
inline constexpr int kSamplesPer10Ms = kAudioRate / 100;

// No sentence comes near this; a sound that claims more is no sentence, and
// decoding it whole would take gigabytes.
inline constexpr std::size_t kMaxSentenceSamples = std::size_t{10} * 60 * kAudioRate;

// A sentence sound decoded to mono floats at kAudioRate; nothing when it does
// not decode or runs past kMaxSentenceSamples.
std::optional<std::vector<float>> decodeSentence(std::span<const std::uint8_t> wave);

struct Clip {
    int begin10Ms = 0; // in units of 10 ms from the start of the page's sound
    int end10Ms = 0;
};

struct PageSound {
    std::vector<std::uint8_t> mp4;
    std::vector<Clip> clips; // one per sentence given, in order
    int length10Ms = 0;
};

// The sentences joined and encoded; nothing (and `error` says why) when the
// encoder fails.
std::optional<PageSound> encodePageSound(const std::vector<std::vector<float>>& sentences,
                                         std::string& error);

} // namespace norvel::epub
