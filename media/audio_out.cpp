// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/audio_out.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace norvel::media {

namespace {

// Plays queued 16-bit stereo through an SDL device and tells how much sound is still to be heard.
// queue appends samples, and fill takes them from the front on the device's thread; m_mutex guards
// the queue, the read offset and the pull times they share. queue drops everything until open has
// succeeded, and the device opens paused, so nothing is pulled before setRunning(true).
constexpr int kChannels = 2;
// More than this waiting is refused: the engine keeps half a second queued.
constexpr std::size_t kMaxQueuedFrames = 1u << 22;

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
    want.callback = &AudioOut::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_device == 0 || have.freq <= 0) {
        close();
        return false;
    }
    // Only the frequency may differ from what was asked; SDL converts the format and channels
    // itself. Samples must therefore be queued at this rate.
    m_rate = have.freq;
    return true;
}

void AudioOut::close() {
    // Done before m_mutex is taken: closing waits for a running callback, and fill needs that
    // mutex to finish.
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device); // no callback runs after this
    m_device = 0;
    m_rate = 0;
    if (m_initialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_initialised = false;
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_read = 0;
    m_pulledSeconds = 0.0;
}

void AudioOut::fill(void* self, std::uint8_t* stream, int bytes) {
    auto* out = static_cast<AudioOut*>(self);
    const std::size_t wanted = bytes > 0 ? static_cast<std::size_t>(bytes) / 2 : 0;
    std::lock_guard lock(out->m_mutex);
    const std::size_t given = std::min(wanted, out->m_queue.size() - out->m_read);
    if (given > 0)
        std::memcpy(stream, out->m_queue.data() + out->m_read, given * 2);
    std::memset(stream + given * 2, 0, (wanted - given) * 2); // ran dry
    out->m_read += given;
    if (out->m_read == out->m_queue.size()) {
        out->m_queue.clear();
        out->m_read = 0;
    }
    out->m_pulledAt = out->m_clock.now();
    // The whole buffer counts, silence included: 2048 samples at 48000 play for about 0.021
    // seconds.
    out->m_pulledSeconds = static_cast<double>(wanted / kChannels) / out->m_rate;
}

void AudioOut::queue(const std::int16_t* stereo, std::size_t frames) {
    if (m_device == 0 || frames == 0)
        return;
    std::lock_guard lock(m_mutex);
    if ((m_queue.size() - m_read) / kChannels + frames > kMaxQueuedFrames)
        return;
    // Waiting until half is read keeps the move cheap: with 600 of 1000 samples read, 400 are
    // shifted.
    if (m_read > 0 && m_read >= m_queue.size() / 2) { // keep the queue from growing
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(m_read));
        m_read = 0;
    }
    m_queue.insert(m_queue.end(), stereo, stereo + frames * kChannels);
}

double AudioOut::heldSeconds() const {
    if (m_device == 0 || m_rate <= 0)
        return 0.0;
    std::lock_guard lock(m_mutex);
    const double queued = static_cast<double>((m_queue.size() - m_read) / kChannels) / m_rate;
    // The buffer the device took last plays from the moment it took it.
    const double playing = std::max(m_pulledSeconds - (m_clock.now() - m_pulledAt), 0.0);
    return queued + playing;
}

// The pull times stay, as the device still plays the buffer it has already taken.
void AudioOut::clear() {
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_read = 0;
}

void AudioOut::setRunning(bool running) {
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, running ? 0 : 1);
}

} // namespace norvel::media
