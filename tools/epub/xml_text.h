// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text put into the book's XML documents: the five special characters
// escaped, and what XML cannot hold at all (control characters, broken
// UTF-8) replaced, so a hotspot's text can never change a document's shape.

#include <string>
#include <string_view>

namespace norvel::epub {

// `text` (UTF-8) as character data or an attribute value in double quotes.
std::string xmlEscape(std::string_view text);

} // namespace norvel::epub
