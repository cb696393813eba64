// SPDX-License-Identifier: GPL-3.0-or-later
// A sentence's WAVE bytes as the sound channel treats them: sorted by the
// encoding its format chunk names, decoded to PCM when the mixer does not read
// that encoding, and the result loaded as the mixer's WAVE loader loads it.

#include "platform/sound_decode.h"

#include <SDL2/SDL.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// True when SDL's WAVE loader takes the bytes.
bool mixerLoads(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &samples, &length))
        return false;
    SDL_FreeWAV(samples);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    // What a tool asks before it packs the sound takes the same road.
    norvel::soundPlays(bytes);
    if (norvel::waveEncoding(bytes) == norvel::WaveEncoding::MixerReads) {
        if (norvel::waveChunksFit(bytes)) {
            mixerLoads(bytes.data(), bytes.size());
        } else {
            const auto fitted = norvel::fittedWave(bytes);
            if (!fitted.empty() && !norvel::waveChunksFit(fitted))
                std::abort();
            mixerLoads(fitted.data(), fitted.size());
        }
        return 0;
    }
    const auto pcm = norvel::decodeToPcmWave(bytes);
    // What the decoder hands on is a PCM WAVE the mixer always takes.
    if (pcm && (norvel::waveEncoding(*pcm) != norvel::WaveEncoding::MixerReads ||
                !mixerLoads(pcm->data(), pcm->size())))
        std::abort();
    return 0;
}
