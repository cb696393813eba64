// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marker sounds: PCM WAV files (16-bit, mono) whose every sample has one
// value, so what the mixer plays tells which sound it is.

#include <cstdint>
#include <vector>

namespace norvel::test {

// `frames` samples at `sampleRate`, every one `value`.
std::vector<std::uint8_t> markerWavFrames(std::int16_t value, int sampleRate, int frames);

} // namespace norvel::test
