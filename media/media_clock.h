// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the media engine reads the time from and plays its sound into, each
// behind a small interface: the steady clock and an SDL device of its own
// in the program, a clock that a test moves on and a sink that records in
// the tests, so that what is due and what is queued can be checked exactly.

#include <cstddef>
#include <cstdint>

namespace norvel::media {

// Seconds on a scale that never goes back.
class MediaClock {
public:
    virtual ~MediaClock() = default;
    virtual double now() const = 0;
};

// The steady clock.
class SteadyClock final : public MediaClock {
public:
    double now() const override;
};

// Where the sound goes: 16-bit stereo frames at the rate it was opened at.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Opens near `rate` (a sink may choose another rate); false when it cannot.
    virtual bool open(int rate) = 0;
    virtual int rate() const = 0; // what it plays at
    virtual void queue(const std::int16_t* stereo, std::size_t frames) = 0;
    // The seconds of sound given to it and not yet heard: what waits in the
    // queue and what the device itself still holds to play.
    virtual double heldSeconds() const = 0;
    virtual void clear() = 0; // drops what is queued
    virtual void setRunning(bool running) = 0;
};

} // namespace norvel::media
