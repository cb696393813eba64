// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process's one sound channel. Every request stops the sound that is
// playing; a missing or undecodable resource then plays nothing (no default
// sound). The player copies what it plays, so a module may be released while
// its sound still plays.

#include "platform/module.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace norvel {

// What a request started: a ticket (0 when nothing plays) and how long the
// sound lasts.
struct SoundTicket {
    std::uint64_t id = 0;
    int milliseconds = 0;
};

SoundTicket playSound(HMODULE module, std::uint16_t waveId);
// A WAVE held in memory (a pupil's take), on the same channel.
SoundTicket playWave(std::span<const std::uint8_t> wave);
void stopSound();

// Called once for every ticket whose sound ends: played out, stopped or
// replaced by the next request. It runs on the audio thread or inside the
// request that ends the sound, so it must only hand the news on (a queued
// call); null stops the calls.
using SoundEndHandler = void (*)(std::uint64_t ticket, void* context);
void setSoundEndHandler(SoundEndHandler handler, void* context);

// A sound resource's samples as the channel would play them, mixed to mono;
// nullopt when it is missing or undecodable.
struct MonoSound {
    int rate = 0;
    std::vector<float> samples; // -1..1
};
std::optional<MonoSound> soundSamples(HMODULE module, std::uint16_t waveId);

} // namespace norvel
