// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Go-to-page arithmetic: which spread a typed page number shows.

#include <optional>

namespace norvel::nav {

// Page 1 has no spread of its own and is shown as spread 1 (pages 2 and 3);
// page p of 2 .. 2 * lastSpread + 1 is on spread p / 2. Pages outside the book
// give no spread: the go-to step then changes nothing.
std::optional<int> goToSpread(int page, int lastSpread);

} // namespace norvel::nav
