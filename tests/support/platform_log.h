// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests ask of the sound channel and the module registry, kept by
// watching them from the start of the test program (platform/sound_probe.h,
// platform/module_probe.h).

#include "platform/sound_probe.h"

#include <string>
#include <vector>

namespace norvel {

// What the channel was last asked to do, newest last (the last 64 requests),
// so tests can tell which sound a click started.
std::vector<SoundRequest> soundRequests();
void clearSoundRequests();

// How many times the file at `path` is loaded now (0: not loaded).
int moduleLoadCount(const std::string& path);

} // namespace norvel
