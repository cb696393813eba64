// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The previous and next steps through the book, one spread at a time.

namespace norvel::nav {

struct Turn {
    enum Kind {
        Moved,   // `spread` is the new spread, `page` its left page for the page box
        AtFirst, // previous on spread 1: the pupil is told "第一页"
        AtLast,  // next on the last spread: the pupil is told "最后一页"
    } kind;
    int spread;
    int page;
};

// From spread `current`; `next` false is a turn to the previous spread. A
// refused turn keeps `spread` = current and `page` = 0 (nothing to write).
Turn turnPage(int current, int lastSpread, bool next);

} // namespace norvel::nav
