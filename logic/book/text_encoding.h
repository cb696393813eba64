// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 for every text of the program and its tools: whether bytes are UTF-8
// (a hotspot document's texts; gbk_text.h reads the ones that are not), and
// the code points of a text the book maker's rules look at character by
// character.

#include <string>
#include <string_view>
#include <vector>

namespace norvel {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The code points of `text` in `out`; false (and `out` empty) when it is not
// strict UTF-8.
bool decodeUtf8(std::string_view text, std::vector<char32_t>& out);

// The UTF-8 of code points (ones decodeUtf8 gave).
std::string encodeUtf8(const std::vector<char32_t>& codePoints);

// `text` with every byte that is not part of well-formed UTF-8 replaced by
// U+FFFD, so that whatever a damaged file holds can still be written out.
std::string withInvalidUtf8Replaced(std::string_view text);

// Han characters alone (the unified ideographs and their extensions).
bool isHan(char32_t c);
// Whether UTF-8 `text` holds a Han character (nothing does when it is not UTF-8).
bool hasHan(std::string_view text);

} // namespace norvel
