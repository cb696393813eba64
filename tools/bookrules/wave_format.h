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

} // namespace norvel::bookmake
