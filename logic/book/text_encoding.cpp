// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/book/text_encoding.h"

#include <utf8cpp/utf8.h>

#include <iterator>

namespace norvel {

// Checks, decodes and repairs UTF-8 through the utf8cpp library; decodeUtf8 and, through it,
// hasHan rest on this strict check.
bool isValidUtf8(std::string_view bytes) {
    return utf8::is_valid(bytes.begin(), bytes.end());
}

bool decodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    if (!isValidUtf8(text))
        return false;
    // The unchecked conversion does no bounds or form checks of its own, so it may run only after
    // the validation above.
    utf8::unchecked::utf8to32(text.begin(), text.end(), std::back_inserter(out));
    return true;
}

std::string encodeUtf8(const std::vector<char32_t>& codePoints) {
    std::string out;
    // Also unchecked: a surrogate or a value above U+10FFFF would be encoded without complaint.
    utf8::unchecked::utf32to8(codePoints.begin(), codePoints.end(), std::back_inserter(out));
    return out;
}

std::string withInvalidUtf8Replaced(std::string_view text) {
    std::string out;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

bool isHan(char32_t c) {
    // The last range is the whole of plane 2, unassigned code points included.
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool hasHan(std::string_view text) {
    std::vector<char32_t> codePoints;
    // The result can be ignored: on failure the vector is empty and the loop finds nothing.
    decodeUtf8(text, codePoints);
    for (const char32_t c : codePoints)
        if (isHan(c))
            return true;
    return false;
}

} // namespace norvel
