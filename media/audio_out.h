// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound of a video: an SDL audio device of its own, beside the mixer
// that plays the book's sentences, fed from a queue of ours that the
// device's callback drains, so that what the device holds after a pull is
// known too. A machine without a sound device plays the picture alone: the
// engine then has no sink.

#include "media/media_clock.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace norvel::media {

class AudioOut final : public SoundSink {
public:
    AudioOut() = default;
    ~AudioOut() override;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens a device for 16-bit stereo near `rate`; false when there is none.
    bool open(int rate) override;
    int rate() const override { return m_rate; }
    void close();

    void queue(const std::int16_t* stereo, std::size_t frames) override;
    double heldSeconds() const override;
    void clear() override;
    void setRunning(bool running) override;

private:
    static void fill(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t m_device = 0;
    int m_rate = 0;
    bool m_initialised = false;
    SteadyClock m_clock;

    mutable std::mutex m_mutex; // guards what follows: the device's thread reads it
    std::vector<std::int16_t> m_queue;
    std::size_t m_read = 0;       // samples of m_queue already given to the device
    double m_pulledAt = 0.0;      // when the device last took a buffer
    double m_pulledSeconds = 0.0; // and how long that buffer plays
};

} // namespace norvel::media
