// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The C library keeps what the media player's threads freed: each of those
// threads takes a malloc arena of its own (up to eight per core) and a freed
// arena stays mapped. Over a lesson of unit videos the resident size would
// grow with every video, so the arenas are bounded at start-up and freed
// memory goes back to the system after each player closes.

namespace norvel {

// Before the first thread starts: caps the number of malloc arenas.
void boundMallocArenas();
// After a player has closed: hands the free pages of every arena back.
void returnFreedMemory();

} // namespace norvel
