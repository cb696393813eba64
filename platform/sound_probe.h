// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For tests: what the sound channel actually sends to the audio device, taken
// after mixing, so a test can tell sounds apart by their sample values.

#include <cstdint>
#include <string>
#include <vector>

namespace norvel::sound_probe {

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
