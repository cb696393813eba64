// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the page box: the number at the start of its text, read the way a
// "%d" scan reads it.

#include <optional>
#include <string>
#include <string_view>

namespace norvel::pagebox {

// The decimal scan of logic/book/decimal.h: "7abc" is 7, " 12" is 12, "-3" is -3,
// and "", "abc" or "-" give no value. A number beyond int saturates: a page
// that large is simply out of the book's range.
std::optional<int> readPageNumber(std::string_view text);

// The decimal text the box shows for `page`.
std::string pageText(int page);

} // namespace norvel::pagebox
