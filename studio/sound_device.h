// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The studio's own sound: one SDL playback device for a clip at a time and
// one SDL capture device for a take, both fed through SDL's queues so that
// no callback runs on SDL's thread. A missing or busy device is an answer,
// never a stop: the caller says so and everything else goes on.

#include "studio/model/sound_clip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace norvel::studio {

class SoundDevice {
public:
    SoundDevice();
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Plays `clip` from `start` to `end` seconds (to its end when end <= start),
    // stopping what played; false with `error` when no device opens.
    bool play(const SoundClip& clip, double start, double end, std::string& error);
    void stop();
    bool isPlaying() const;
    // Seconds of the clip played so far (from `start`).
    double playedSeconds() const;

    // Starts taking mono 16-bit samples at `rate` from the default microphone.
    bool startCapture(int rate, std::string& error);
    // The samples that came since the last call.
    std::vector<std::int16_t> takeCaptured();
    void stopCapture();
    bool isCapturing() const { return m_capture != 0; }

private:
    bool m_ready = false;
    std::uint32_t m_playback = 0;
    std::uint32_t m_capture = 0;
    int m_playRate = 0;
    std::size_t m_queuedBytes = 0;
};

} // namespace norvel::studio
