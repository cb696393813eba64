// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/board/go_to_page.h"

#include "logic/book/book.h"

namespace norvel::nav {

// Folds page 1 into page 2, checks the range, then halves: with lastSpread 37, page 75 gives 37
// and 76 nothing.
std::optional<int> goToSpread(int page, int lastSpread) {
    if (page == book::kFirstPage)
        page = 2;
    if (page < 2 || page > book::lastPage(lastSpread))
        return std::nullopt;
    return page / 2;
}

} // namespace norvel::nav
