#pragma once
// Reading the page box: the number at the start of its text, read the way a
// "%d" scan reads it.

#include <optional>
#include <string>
#include <string_view>

namespace norvel::pagebox {

// Leading blanks (space, tab, newline, vertical tab, form feed, carriage
// return) are skipped, one '+' or '-' is taken, then decimal digits up to the
// first other character: "7abc" is 7, " 12" is 12, "-3" is -3. No digit after
// the blanks and sign ("", "abc", "-"): no value.
//
// A number beyond the range of int saturates to INT_MAX or INT_MIN, as the C
// library's strtol does for its own range, instead of overflowing: a page that
// large is simply out of the book's range.
std::optional<int> readPageNumber(std::string_view text);

// The decimal text the box shows for `page`.
std::string pageText(int page);

} // namespace norvel::pagebox
