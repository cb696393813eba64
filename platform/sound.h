// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process's one sound channel. Every request stops the sound that is
// playing; a missing or undecodable resource then plays nothing (no default
// sound). The player copies what it plays, so a module may be released while
// its sound still plays.

#include "platform/module.h"

#include <cstdint>

namespace norvel {

void playSound(HMODULE module, std::uint16_t waveId);
void stopSound();

} // namespace norvel
