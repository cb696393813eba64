// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a piece of work on a thread of its own with a stack of a chosen size,
// for recursive work whose depth follows outside input.

#include <cstddef>
#include <functional>

namespace norvel {

// Runs `work` on a new thread with at least `stackBytes` of stack and waits for
// it. False (and `work` not run) when no such thread can be made.
bool runWithStack(std::size_t stackBytes, const std::function<void()>& work);

} // namespace norvel
