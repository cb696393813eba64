// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/microphone.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace norvel {

namespace {

// 16000 * 60 = 960,000 samples; once they are held, further sound is dropped, so the first minute
// is what stays.
constexpr std::size_t kMostSamples = static_cast<std::size_t>(Microphone::kRate) * 60;

} // namespace

struct Microphone::State {
    SDL_AudioDeviceID device = 0;
    mutable std::mutex mutex;
    std::vector<float> samples;

    // Runs on SDL's audio thread, so the lock is shared with samples().
    static void SDLCALL captured(void* self, Uint8* stream, int length) {
        auto* state = static_cast<State*>(self);
        std::lock_guard lock(state->mutex);
        // The length counts bytes: 2048 of them are 1024 samples.
        const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
        const std::size_t room = kMostSamples - std::min(kMostSamples, state->samples.size());
        const auto* values = reinterpret_cast<const std::int16_t*>(stream);
        // Dividing by 32768 maps -32768 to exactly -1, and 32767 to just under 1.
        for (std::size_t k = 0; k < std::min(count, room); ++k)
            state->samples.push_back(static_cast<float>(values[k]) / 32768.0f);
    }
};

std::unique_ptr<Microphone> Microphone::open() {
    // Set before SDL starts, or SDL may install SIGINT and SIGTERM handlers of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    auto state = std::make_unique<State>();
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &State::captured;
    // The callback keeps this raw pointer. Moving the unique_ptr into the Microphone leaves the
    // State at the same address.
    want.userdata = state.get();
    SDL_AudioSpec have{};
    // SDL converts whatever the device gives to the format asked for.
    state->device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (state->device == 0) {
        // Balances the successful init above; from here on the destructor does it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused, and no sound is captured until this call.
    SDL_PauseAudioDevice(state->device, 0);
    return std::unique_ptr<Microphone>(new Microphone(std::move(state)));
}

Microphone::Microphone(std::unique_ptr<State> state) : m_state(std::move(state)) {}

Microphone::~Microphone() {
    // Closing waits for the callback, so the state outlives every call of it.
    SDL_CloseAudioDevice(m_state->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<float> Microphone::samples() const {
    // Copied under the lock, because the callback may be appending and moving the vector's
    // storage.
    std::lock_guard lock(m_state->mutex);
    return m_state->samples;
}

} // namespace norvel
