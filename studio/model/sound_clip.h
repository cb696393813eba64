// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sentence's sound as the studio shows, trims and writes it: mono 16-bit
// samples at their rate. What goes into a book is always a 16-bit PCM mono
// WAVE, trimmed of silence and at the book's one loudness.

#include "studio/model/studio_book.h"
#include "tools/bookmake/audio/book_audio.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace norvel::studio {

struct SoundClip {
    int rate = 0;
    std::vector<std::int16_t> samples; // mono

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// The clip as the book maker's sound steps take it (samples from -1 to 1).
bookaudio::Pcm toPcm(const SoundClip& clip);

// A PCM WAVE (8 or 16 bits, any number of channels, mixed to mono); nothing
// for any other encoding or a damaged file.
std::optional<SoundClip> readWave(std::span<const std::uint8_t> bytes);

// The part from `start` to `end` seconds (clamped to the clip).
SoundClip cut(const SoundClip& clip, double start, double end);

// The clip as the book keeps a sentence: silence trimmed, the book's
// loudness, a 16-bit PCM mono WAVE. Empty when nothing in it is louder than
// the room.
Bytes bookSound(const SoundClip& clip);

// A sentence cut from a page recording at its markers, made a book sound
// without trimming it again: the markers already say where it starts and
// ends, and the clip's own levels would take a fading word end for the room.
// Empty for an empty cut.
Bytes cutSound(const SoundClip& cut);

// The sentence read by the speech synthesiser in the book's language ("eng"
// or "chi_sim+eng"), made a book sound; empty when nothing could be read.
Bytes spokenSound(const std::string& text, const std::string& language);

// The loudest sample of `samples` as a share of full scale, 0..1.
double peakLevel(std::span<const std::int16_t> samples);

} // namespace norvel::studio
