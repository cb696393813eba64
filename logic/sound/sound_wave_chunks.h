// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chunks of a RIFF WAVE as the sound channel sorts and mends them before
// any decoder sees them.

#include <cstdint>
#include <span>
#include <vector>

namespace norvel {

enum class WaveEncoding {
    MixerReads, // not a RIFF WAVE at all, or one whose format the mixer decodes
    Other,      // a RIFF WAVE in a format the mixer does not know
};

// From the format chunk; anything unreadable counts as MixerReads so that the
// mixer refuses it as it always did.
WaveEncoding waveEncoding(std::span<const std::uint8_t> bytes);

// False for a RIFF WAVE with a chunk that claims more bytes than there are.
// Both decoders set aside a chunk's claimed length before reading it:
// gigabytes, for a few damaged bytes.
bool waveChunksFit(std::span<const std::uint8_t> bytes);

// Whether the data chunk ends past the end of the bytes.
bool waveDataCutShort(std::span<const std::uint8_t> bytes);

// The format chunk and as much of the data chunk as there is, in a WAVE whose
// lengths are true; empty when there is no whole format chunk or no data.
std::vector<std::uint8_t> fittedWave(std::span<const std::uint8_t> bytes);

// A 16-bit PCM WAVE of interleaved samples.
std::vector<std::uint8_t> pcmWave(std::span<const std::int16_t> samples, int channels, int rate);

} // namespace norvel
