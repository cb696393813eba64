// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a sound is one the viewer plays: a RIFF/WAVE file whose format
// chunk describes plain PCM (8, 16, 24 or 32 bits) or 32-bit float samples,
// one or two channels, at a usual rate, followed by its sample data.

#include <cstdint>
#include <span>
#include <string>

namespace norvel::bookmake {

enum class WaveVerdict { Plays, NotRiffWave, NoFormat, UnplayableFormat, NoData };

WaveVerdict checkWave(std::span<const std::uint8_t> bytes);

// A phrase for the refusal: "is not a RIFF/WAVE file", ...
std::string describe(WaveVerdict verdict);

// The encoding the format chunk names, for a message: "IMA ADPCM (format
// 0x0011), 1 channel, 22050 Hz"; "no format chunk" when there is none.
std::string waveFormatName(std::span<const std::uint8_t> bytes);

} // namespace norvel::bookmake
