// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/board/page_box.h"

#include "logic/book/decimal.h"

namespace norvel::pagebox {

// Converts between box text and page number; neither direction checks the number against the
// book's range.
std::optional<int> readPageNumber(std::string_view text) {
    return scanDecimal(text);
}

std::string pageText(int page) {
    return std::to_string(page);
}

} // namespace norvel::pagebox
