#pragma once
// Marker sounds: WAV files whose every sample has one value, so the mixed
// output tells which sound is playing.

#include <cstdint>
#include <vector>

namespace norvel::test {

// 16-bit mono PCM, `frames` samples per channel at `frequency`, all `value`.
std::vector<std::uint8_t> markerWave(std::int16_t value, int frequency, int frames);

} // namespace norvel::test
