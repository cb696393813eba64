// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory_return.h"

#include <malloc.h>

namespace norvel {

namespace {
// Enough for the GUI thread and a decoding thread not to contend on every
// allocation; the others share them.
constexpr int kArenaCount = 2;
} // namespace

void boundMallocArenas() {
    mallopt(M_ARENA_MAX, kArenaCount);
}

void returnFreedMemory() {
    malloc_trim(0);
}

} // namespace norvel
