// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookrules/utf8.h"

namespace norvel::bookmake {

// Converts between UTF-8 bytes and code points, and sorts code points into classes by fixed
// ranges. decodeUtf8 clears its output, takes one sequence at a time and returns false at the
// first malformed one, with the code points before it still in the output, so a caller must go by
// the result. isValidUtf8 runs the same decoder and keeps only the answer. encodeUtf8 checks
// nothing, so it gives well-formed text only for values the decoder would accept. The classes
// overlap: a Han character is also CJK and a word character.
bool decodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t c = 0;
        if (b < 0x80) {
            length = 1;
            c = b;
        } else if (b >= 0xC2 && b < 0xE0) {
            // C0 and C1 stay outside this range because they could only begin an overlong form of
            // a one-byte character.
            length = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b < 0xF0) {
            length = 3;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b < 0xF5) {
            length = 4;
            c = b & 0x07;
        } else {
            return false;
        }
        // Must come before the loop below, which reads the following bytes without a bounds check:
        // a text ending in E4 B8 stops here.
        if (i + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return true;
}

bool isValidUtf8(std::string_view text) {
    std::vector<char32_t> ignored;
    return decodeUtf8(text, ignored);
}

std::string encodeUtf8(const std::vector<char32_t>& codePoints) {
    std::string out;
    for (char32_t c : codePoints) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isCjk(char32_t c) {
    // Wider than isHan: the first range also holds CJK punctuation and kana, and FF00 to FFEF the
    // full-width letters and digits.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool isHan(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool isDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19);
}

bool isWordCharacter(char32_t c) {
    if (isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    // Latin letters with accents, Greek, Cyrillic and the Han range; CJK
    // punctuation (U+3000-U+303F, the full-width forms' symbols) is not a word.
    if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x4FF))
        return true;
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0x20000 && c <= 0x2FFFF))
        return true;
    return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

} // namespace norvel::bookmake
