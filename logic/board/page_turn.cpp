// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/board/page_turn.h"

namespace norvel::nav {

// Moves one spread and doubles the new one for the page: from 5, next gives spread 6, page 12.
Turn turnPage(int current, int lastSpread, bool next) {
    if (next) {
        if (current < lastSpread)
            return {Turn::Moved, current + 1, 2 * (current + 1)};
        return {Turn::AtLast, current, 0};
    }
    // Spread 1 is the lowest, so a current of 1 or less stays put.
    if (current > 1)
        return {Turn::Moved, current - 1, 2 * (current - 1)};
    return {Turn::AtFirst, current, 0};
}

} // namespace norvel::nav
