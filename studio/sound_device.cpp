// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/sound_device.h"

#include <SDL.h>

#include <algorithm>

namespace norvel::studio {

// Plays a clip by queuing all its samples at once and collects a microphone take by polling
// takeCaptured(). A device id of 0 means none is open, and play() and startCapture() close their
// former device before opening another. The play position is worked out from what is left in the
// queue. If SDL audio did not start, m_ready stays false and both report an error.
SoundDevice::SoundDevice() {
    // Set before SDL starts, or SDL could install its own handlers for SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SoundDevice::~SoundDevice() {
    stop();
    stopCapture();
    if (m_ready)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundDevice::play(const SoundClip& clip, double start, double end, std::string& error) {
    stop();
    if (!m_ready) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = clip.rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // With no changes allowed, SDL converts to what the hardware uses, so the queue takes 16-bit
    // mono at the clip's own rate.
    m_playback = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (m_playback == 0) {
        error = SDL_GetError();
        return false;
    }
    const SoundClip part = end > start ? cut(clip, start, end) : cut(clip, start, clip.seconds());
    m_playRate = clip.rate;
    m_queuedBytes = part.samples.size() * sizeof(std::int16_t);
    SDL_QueueAudio(m_playback, part.samples.data(), static_cast<Uint32>(m_queuedBytes));
    SDL_PauseAudioDevice(m_playback, 0);
    return true;
}

void SoundDevice::stop() {
    if (m_playback != 0) {
        SDL_CloseAudioDevice(m_playback);
        m_playback = 0;
    }
    m_queuedBytes = 0;
}

bool SoundDevice::isPlaying() const {
    return m_playback != 0 && SDL_GetQueuedAudioSize(m_playback) > 0;
}

double SoundDevice::playedSeconds() const {
    if (m_playback == 0 || m_playRate <= 0)
        return 0;
    // With 88200 bytes queued at rate 22050, 44100 left means 22050 samples played, or 1 s.
    // std::min below keeps the unsigned subtraction from wrapping.
    const std::size_t left = SDL_GetQueuedAudioSize(m_playback);
    return double(m_queuedBytes - std::min(left, m_queuedBytes)) / sizeof(std::int16_t) /
           m_playRate;
}

bool SoundDevice::startCapture(int rate, std::string& error) {
    stopCapture();
    if (!m_ready) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    m_capture = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    if (m_capture == 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(m_capture, 0);
    return true;
}

std::vector<std::int16_t> SoundDevice::takeCaptured() {
    std::vector<std::int16_t> out;
    if (m_capture == 0)
        return out;
    out.resize(SDL_GetQueuedAudioSize(m_capture) / sizeof(std::int16_t));
    const Uint32 got = SDL_DequeueAudio(m_capture, out.data(),
                                        static_cast<Uint32>(out.size() * sizeof(std::int16_t)));
    // Cut to the bytes really received, so no zero samples pad the take.
    out.resize(got / sizeof(std::int16_t));
    return out;
}

void SoundDevice::stopCapture() {
    // Closing discards what is still queued, so takeCaptured() must come first if those samples
    // matter.
    if (m_capture != 0) {
        SDL_CloseAudioDevice(m_capture);
        m_capture = 0;
    }
}

} // namespace norvel::studio
