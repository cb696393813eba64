// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/xml_text.h"

#include "logic/book/hotspot_writer.h"
#include "logic/book/text_encoding.h"

#include <vector>

namespace norvel::epub {

namespace {

// What XML 1.0 may hold: tab, line ends and everything from U+0020 but the
// surrogates (never in well-formed UTF-8) and U+FFFE, U+FFFF.
bool allowedInXml(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

} // namespace

std::string xmlEscape(std::string_view text) {
    std::vector<char32_t> codePoints;
    decodeUtf8(withInvalidUtf8Replaced(text), codePoints);
    for (char32_t& c : codePoints)
        if (!allowedInXml(c))
            c = 0xFFFD;
    return escapeMarkup(encodeUtf8(codePoints), true);
}

} // namespace norvel::epub
