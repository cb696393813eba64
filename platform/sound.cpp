// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound.h"

#include "logic/package/pe_names.h"
#include "platform/sound_decode.h"
#include "platform/sound_probe.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <span>

namespace norvel {

namespace {

constexpr std::size_t kCaptureLimit = 48000 * 2 * 8; // eight seconds of stereo

// The one channel of the process. Its state is guarded by `mutex`; the mixer
// takes the audio device's lock itself wherever its calls meet the device's
// callback (halt, free, play), and the capture has a lock of its own because
// the post-mix hook runs on the audio thread.
struct Player;
Player& player();

struct Player {
    std::mutex mutex;
    bool tried = false;
    bool open = false;
    Mix_Chunk* chunk = nullptr;
    std::uint64_t lastTicket = 0;
    // The ticket of the sound on the channel, taken by whoever ends it.
    std::atomic<std::uint64_t> playing{0};

    std::mutex handlerMutex;
    SoundEndHandler endHandler = nullptr;
    void* endContext = nullptr;

    std::mutex captureMutex;
    bool capturing = false;
    std::vector<std::int16_t> captured;

    ~Player() {
        // At process exit: silence the device, then release it, so nothing of
        // ours is in use by the audio thread when it goes.
        std::lock_guard lock(mutex);
        if (!open)
            return;
        Mix_SetPostMix(nullptr, nullptr);
        Mix_ChannelFinished(nullptr);
        halt();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }

    bool openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    // Opens the device on first use: the driver SDL_AUDIODRIVER names (or SDL's
    // choice), else the dummy driver, so the program goes on without sound.
    bool ensureOpen() {
        if (tried)
            return open;
        tried = true;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        open = openDevice();
        if (!open) {
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            open = openDevice();
        }
        if (open) {
            Mix_AllocateChannels(1);
            Mix_SetPostMix(&Player::postMix, this);
            Mix_ChannelFinished(&Player::channelDone);
        }
        return open;
    }

    void halt() {
        if (!open)
            return;
        Mix_HaltChannel(-1);
        // A sound that would not start never had a channel to end on.
        playing.store(0);
        if (chunk)
            Mix_FreeChunk(chunk);
        chunk = nullptr;
    }

    // Starts `made` (owned from here on) on the channel; the ticket, or none
    // when it would not start.
    SoundTicket start(Mix_Chunk* made) {
        if (!made)
            return {};
        const std::uint64_t ticket = ++lastTicket;
        playing.store(ticket);
        if (Mix_PlayChannel(0, made, 0) != 0) {
            playing.store(0);
            Mix_FreeChunk(made);
            return {};
        }
        chunk = made;
        return {ticket, chunkMilliseconds(made)};
    }

    static int chunkMilliseconds(const Mix_Chunk* made) {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0)
            return 0;
        const long long frameBytes =
            static_cast<long long>(channels) * SDL_AUDIO_BITSIZE(format) / 8;
        if (frameBytes <= 0)
            return 0;
        return static_cast<int>(static_cast<long long>(made->alen) * 1000 / frameBytes / frequency);
    }

    // The mixer calls this when the channel stops: at the sound's end on the
    // audio thread, or inside a halt.
    static void SDLCALL channelDone(int) {
        Player& self = player();
        const std::uint64_t ticket = self.playing.exchange(0);
        if (ticket == 0)
            return;
        std::lock_guard lock(self.handlerMutex);
        if (self.endHandler)
            self.endHandler(ticket, self.endContext);
    }

    void record(SoundRequest::Kind kind, HMODULE module, std::uint16_t id) {
        if (const sound_probe::RequestWatcher watcher = requestWatcher())
            watcher({kind, module, id});
    }

    static std::atomic<sound_probe::RequestWatcher>& requestWatcher() {
        static std::atomic<sound_probe::RequestWatcher> watcher{nullptr};
        return watcher;
    }

    static void SDLCALL postMix(void* self, Uint8* stream, int length) {
        auto* player = static_cast<Player*>(self);
        std::lock_guard lock(player->captureMutex);
        if (!player->capturing || length <= 0)
            return;
        const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
        auto& out = player->captured;
        const std::size_t excess = out.size() + count > kCaptureLimit
                                       ? std::min(out.size(), out.size() + count - kCaptureLimit)
                                       : 0;
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(excess));
        const std::size_t at = out.size();
        out.resize(at + count);
        std::memcpy(out.data() + at, stream, count * sizeof(std::int16_t));
    }
};

Player& player() {
    static Player instance;
    return instance;
}

Mix_Chunk* mixerLoad(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

// The chunk the mixer makes owns its samples, so the sound outlives the bytes
// it came from. Encodings the mixer reads go to it directly; the others reach
// it as the PCM they decode to.
Mix_Chunk* decode(const std::vector<std::uint8_t>& bytes) {
    if (waveEncoding(bytes) == WaveEncoding::Other) {
        const auto pcm = decodeToPcmWave(bytes);
        return pcm ? mixerLoad(*pcm) : nullptr;
    }
    if (waveChunksFit(bytes))
        return mixerLoad(bytes);
    const auto fitted = fittedWave(bytes);
    return fitted.empty() ? nullptr : mixerLoad(fitted);
}

} // namespace

SoundTicket playSound(HMODULE module, std::uint16_t waveId) {
    Player& p = player();
    std::lock_guard lock(p.mutex);
    p.halt();
    const auto bytes = findResource(module, pe::kWaveType, waveId);
    const SoundTicket ticket = p.start(bytes && p.ensureOpen() ? decode(*bytes) : nullptr);
    p.record(ticket.id ? SoundRequest::Played : SoundRequest::Silent, module, waveId);
    return ticket;
}

SoundTicket playWave(std::span<const std::uint8_t> wave) {
    Player& p = player();
    std::lock_guard lock(p.mutex);
    p.halt();
    const SoundTicket ticket = p.start(p.ensureOpen() ? mixerLoad(wave) : nullptr);
    p.record(ticket.id ? SoundRequest::Take : SoundRequest::Silent, nullptr, 0);
    return ticket;
}

void setSoundEndHandler(SoundEndHandler handler, void* context) {
    Player& p = player();
    std::lock_guard lock(p.handlerMutex);
    p.endHandler = handler;
    p.endContext = context;
}

std::optional<MonoSound> soundSamples(HMODULE module, std::uint16_t waveId) {
    Player& p = player();
    std::lock_guard lock(p.mutex);
    const auto bytes = findResource(module, pe::kWaveType, waveId);
    Mix_Chunk* chunk = bytes && p.ensureOpen() ? decode(*bytes) : nullptr;
    if (!chunk)
        return std::nullopt;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    std::optional<MonoSound> out;
    // The channel is opened as signed 16-bit samples of the machine's order.
    if (Mix_QuerySpec(&frequency, &format, &channels) && format == AUDIO_S16SYS && channels > 0) {
        out.emplace();
        out->rate = frequency;
        const std::size_t frames = chunk->alen / (sizeof(std::int16_t) * channels);
        out->samples.resize(frames);
        for (std::size_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) {
                std::int16_t v;
                std::memcpy(&v, chunk->abuf + (f * channels + c) * sizeof v, sizeof v);
                sum += static_cast<float>(v);
            }
            out->samples[f] = sum / (32768.0f * static_cast<float>(channels));
        }
    }
    Mix_FreeChunk(chunk);
    return out;
}

void stopSound() {
    Player& p = player();
    std::lock_guard lock(p.mutex);
    p.halt();
    p.record(SoundRequest::Stopped, nullptr, 0);
}

namespace sound_probe {

void watchRequests(RequestWatcher watcher) {
    Player::requestWatcher().store(watcher);
}

bool startCapture() {
    Player& p = player();
    std::lock_guard lock(p.mutex);
    if (!p.ensureOpen())
        return false;
    std::lock_guard captureLock(p.captureMutex);
    p.captured.clear();
    p.capturing = true;
    return true;
}

std::vector<std::int16_t> takeCaptured() {
    Player& p = player();
    std::lock_guard captureLock(p.captureMutex);
    std::vector<std::int16_t> out;
    out.swap(p.captured);
    return out;
}

void stopCapture() {
    Player& p = player();
    std::lock_guard captureLock(p.captureMutex);
    p.capturing = false;
    p.captured.clear();
}

int deviceFrequency() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) ? frequency : 0;
}

int deviceChannels() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) ? channels : 0;
}

std::string deviceDriver() {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

} // namespace sound_probe

} // namespace norvel
