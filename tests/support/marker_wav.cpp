// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/marker_wav.h"

#include "logic/sound/sound_wave_chunks.h"

namespace norvel::test {

// Fills a sample buffer with one value and wraps it as a single-channel WAV; a zero or negative
// frame count gives no samples.
std::vector<std::uint8_t> markerWavFrames(std::int16_t value, int sampleRate, int frames) {
    const std::vector<std::int16_t> samples(static_cast<std::size_t>(frames > 0 ? frames : 0),
                                            value);
    return pcmWave(samples, 1, sampleRate);
}

} // namespace norvel::test
