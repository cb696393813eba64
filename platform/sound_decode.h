// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WAVE encodings the mixer does not read (MPEG Layer-3, GSM 6.10, ...),
// decoded through libavformat/libavcodec from memory into 16-bit PCM.

#include "logic/sound/sound_wave_chunks.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace norvel {

// The sound as a 16-bit PCM WAVE (mono, or stereo for two channels and more)
// at its own rate; nothing when no frame of it decodes. Of a file cut short
// the last, incomplete frame is left out, as the mixer leaves out the
// incomplete block of a cut PCM file.
std::optional<std::vector<std::uint8_t>> decodeToPcmWave(std::span<const std::uint8_t> bytes);

// Whether the sound channel plays `bytes` as a sentence: the encodings the
// mixer reads as the mixer's own WAVE reader reads them (lengths fitted to
// the bytes first), the others through decodeToPcmWave. No sound device is
// needed, so a tool can ask before it packs a sound.
bool soundPlays(std::span<const std::uint8_t> bytes);

} // namespace norvel
