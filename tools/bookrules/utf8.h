// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few UTF-8 facts the sentence rules need: code points, whether a text is
// well-formed, and which characters are written without spaces between them.

#include <string>
#include <string_view>
#include <vector>

namespace norvel::bookmake {

// The code points of `text`; nothing when it is not well-formed UTF-8.
bool decodeUtf8(std::string_view text, std::vector<char32_t>& out);
bool isValidUtf8(std::string_view text);
std::string encodeUtf8(const std::vector<char32_t>& codePoints);

// Han characters and full-width punctuation: Chinese text has no spaces.
bool isCjk(char32_t c);
// Han characters alone (the unified ideographs and their extensions).
bool isHan(char32_t c);
// A letter or digit of any script (Han counts as a letter).
bool isWordCharacter(char32_t c);
bool isDigit(char32_t c);

} // namespace norvel::bookmake
