// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/audio_out.h"

#include <SDL2/SDL.h>

#include <climits>

namespace norvel::media {

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;

} // namespace

AudioOut::~AudioOut() {
    close();
}

bool AudioOut::open(int rate) {
    close();
    // The program ends the session through its own signal handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_initialised = true;
    SDL_AudioSpec want{};
    want.freq = rate > 0 && rate <= 384000 ? rate : 48000;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_device == 0) {
        close();
        return false;
    }
    m_rate = have.freq;
    return true;
}

void AudioOut::close() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_rate = 0;
    if (m_initialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_initialised = false;
}

void AudioOut::queue(const std::int16_t* stereo, std::size_t frames) {
    if (m_device == 0 || frames == 0 || frames > static_cast<std::size_t>(INT_MAX / kBytesPerFrame))
        return;
    SDL_QueueAudio(m_device, stereo, static_cast<Uint32>(frames * kBytesPerFrame));
}

double AudioOut::queuedSeconds() const {
    if (m_device == 0 || m_rate <= 0)
        return 0.0;
    return static_cast<double>(SDL_GetQueuedAudioSize(m_device)) / (kBytesPerFrame * m_rate);
}

void AudioOut::clear() {
    if (m_device != 0)
        SDL_ClearQueuedAudio(m_device);
}

void AudioOut::setRunning(bool running) {
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, running ? 0 : 1);
}

} // namespace norvel::media
