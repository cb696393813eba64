// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole numbers as the C library scans them from text (the hotspot
// document's attributes, the page box): leading white space (space, tab,
// newline, vertical tab, form feed, carriage return), one optional '+' or '-',
// then decimal digits up to the first other character. A value beyond int
// saturates to INT_MAX or INT_MIN instead of overflowing.

#include <optional>
#include <string_view>

namespace norvel {

// The number at the start of `text`; nothing when no digit follows the white
// space and the sign ("", "abc", "-").
std::optional<int> scanDecimal(std::string_view text);

// As atoi reads them: text without a number reads as 0.

// Null stands for an absent attribute and reads as 0, like a value without digits.
int atoiValue(const char* text);
int atoiValue(std::string_view text);

} // namespace norvel
