// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the media engine plays on in its tests: a clock that moves only when
// the test moves it, and a sound sink that plays at the clock's pace (or a
// little faster or slower, as a real device's own clock drifts), takes its
// sound in buffers as a device does, and keeps everything it played.

#include "media/media_clock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace norvel::test {

class TestClock final : public media::MediaClock {
public:
    double now() const override { return m_now; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now = 100.0;
};

// What a recording sink saw, kept beyond the sink (the engine owns the sink
// and drops it when the file closes).
struct SoundRecord {
    int rate = 0;
    std::vector<std::int16_t> heard; // every stereo frame the device played, in order
    std::size_t queuedFrames = 0;    // every frame the engine queued
    double startedAt = -1.0;         // the clock when it first ran
    int opens = 0;
};

class RecordingSink final : public media::SoundSink {
public:
    // `pace` 1.003 plays 0.3% faster than the clock; the device takes its
    // sound `bufferFrames` at a time, as an SDL device does.
    RecordingSink(std::shared_ptr<const TestClock> clock, std::shared_ptr<SoundRecord> record,
                  double pace = 1.0, int bufferFrames = 1024);

    bool open(int rate) override;
    int rate() const override { return m_record->rate; }
    void queue(const std::int16_t* stereo, std::size_t frames) override;
    double heldSeconds() const override;
    void clear() override;
    void setRunning(bool running) override;

private:
    void play() const; // up to the clock's now

    std::shared_ptr<const TestClock> m_clock;
    std::shared_ptr<SoundRecord> m_record;
    double m_pace;
    std::size_t m_bufferFrames;
    bool m_running = false;
    mutable double m_last = 0.0;      // the clock when play() last ran
    mutable double m_played = 0.0;    // frames played, with the fraction
    mutable std::size_t m_pulled = 0; // frames taken into the device's buffer
    mutable std::vector<std::int16_t> m_queue;
};

} // namespace norvel::test
