// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Element names of the hotspot document and how its raw bytes are made ready
// for the XML parser.

#include <cstddef>
#include <optional>
#include <string>

namespace norvel {

// "N_" then i in decimal without leading zeros.
std::string hotspotElementName(int index);
// The i of a name that hotspotElementName(i) gives for some i >= 0; nothing otherwise.
std::optional<int> hotspotIndexOfName(const char* name);

// The document text as the parser should see it: cut at the first NUL, line
// ends made LF (as the parser's own file loading does), and whether its bytes
// must be taken one by one. A document that is valid UTF-8 lets the parser
// detect its encoding; any other is read byte for byte (a UTF-8 byte order
// mark then dropped), since the parser's UTF-8 mode steps over the end of a
// cut-off multi-byte sequence.
struct ParserInput {
    std::string text;
    bool byteForByte = false;
};
ParserInput prepareParserInput(std::string raw);

// An upper bound on the number of elements the parser can make of `text`
// (every '<' that may open one), and so on how deep its recursion can go.
std::size_t elementCountBound(const std::string& text);

// Upper bounds on what the parser's costs grow with, over what it reads of
// `text` (prepared as above) before the end or an error ends its reading:
// - the attributes of any one element: each new one is checked against all
//   before it in its element, so an element costs the square of their number;
// - the steps up the tree it takes: it looks for the document from every
//   element and every attribute it makes, so each costs its depth.
// The scan follows the parser's reading of tags, quoted values, character
// references, comments, CDATA sections and declarations; where that reading
// could go two ways, both bounds are SIZE_MAX.
struct ParseCostBounds {
    std::size_t attributesPerElement = 0;
    std::size_t stepsUp = 0;
};
ParseCostBounds parseCostBounds(const ParserInput& input);

} // namespace norvel
