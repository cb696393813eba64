// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For tests: the requests the sound channel takes, and what it actually sends
// to the audio device, taken after mixing, so a test can tell sounds apart by
// their sample values.

#include "platform/module.h"

#include <cstdint>
#include <string>
#include <vector>

namespace norvel {

// One request the channel took.
struct SoundRequest {
    enum Kind { Played, Silent, Stopped, Take } kind; // Silent: missing or undecodable; Take: a WAVE from memory
    HMODULE module;
    std::uint16_t waveId;
};

} // namespace norvel

namespace norvel::sound_probe {

// Tells `watcher` of every request the channel takes from now on, on the
// requesting thread, so a test can tell which sound a click started. One
// watcher at a time; null (the program's case) tells nobody.
using RequestWatcher = void (*)(const SoundRequest& request);
void watchRequests(RequestWatcher watcher);

// Opens the channel if it is not open yet and starts keeping the mixed output
// (signed 16-bit samples, interleaved channels; at most a few seconds of it).
// False when no audio device could be opened at all.
bool startCapture();
// The samples mixed since the previous call or since startCapture.
std::vector<std::int16_t> takeCaptured();
void stopCapture();

// The open device: samples per second, interleaved channels, SDL's driver name.
int deviceFrequency();
int deviceChannels();
std::string deviceDriver();

} // namespace norvel::sound_probe
