// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound of a video: an SDL audio device of its own, fed from the
// decoding thread through SDL's queue, beside the mixer that plays the
// book's sentences. A machine without a sound device plays the picture
// alone: every call then does nothing.

#include <cstddef>
#include <cstdint>

namespace norvel::media {

class AudioOut {
public:
    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens a device for 16-bit stereo near `rate`; false when there is none.
    bool open(int rate);
    bool isOpen() const { return m_device != 0; }
    int rate() const { return m_rate; } // what the device plays at
    void close();

    void queue(const std::int16_t* stereo, std::size_t frames);
    double queuedSeconds() const; // what is queued and not yet played
    void clear();
    void setRunning(bool running);

private:
    std::uint32_t m_device = 0;
    int m_rate = 0;
    bool m_initialised = false;
};

} // namespace norvel::media
