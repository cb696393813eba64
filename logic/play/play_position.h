// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The animation dialog's arithmetic between player seconds and slider units.

#include <optional>

namespace norvel::video {

// Seconds as whole slider units, truncated toward zero; a time that is not a
// number, negative or beyond int's range (a broken video can report anything)
// gives 0 or the largest int instead of an undefined conversion.
int wholeSeconds(double seconds);

// The fraction to seek to for a scroll code at slider position pos: the
// position's share of the duration, a line step 0.05 before or after it, and
// nothing for the codes that do not seek. The fraction is passed as computed
// (it may lie outside 0..1 or be no number when the duration is 0); the
// player clamps it.
std::optional<double> seekFraction(int scrollCode, int pos, double duration);

} // namespace norvel::video
