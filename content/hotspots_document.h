// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hotspot document parsed once: every spread's hotspots, ready to be
// handed out at each page turn.

#include "logic/book/hotspot_load.h"
#include "logic/book/hotspot_rect.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace norvel {

// No document of a book comes near this; a larger one would cost seconds of
// parsing and hundreds of megabytes.
inline constexpr std::size_t kMaxDocumentBytes = 16u << 20;
// A hotspot has five attributes and the count element one. The parser checks
// every attribute against the ones before it in its element: an element of a
// million would cost minutes, one of this many a few microseconds.
inline constexpr std::size_t kMaxAttributesPerElement = 64;
// The parser looks for the document from every element and attribute it
// makes, a step per level: a book's document takes some ten thousand steps,
// this many take about half a second.
inline constexpr std::size_t kMaxParserStepsUp = 50'000'000;

struct SpreadHotspots {
    std::vector<HotspotRect> rects;
    std::vector<std::string> texts;
};

struct ParsedHotspots {
    HotspotLoad load = HotspotLoad::DocumentError;
    // By spread element name; a spread without an entry has no hotspots.
    std::unordered_map<std::string, SpreadHotspots> spreads;

    // Appends the spread's hotspots when the document loaded; returns `load`.
    HotspotLoad appendSpread(int spread, std::vector<HotspotRect>& rects,
                             std::vector<std::string>& texts) const;
};

// The document's bytes, read: empty, over kMaxDocumentBytes, not well-formed,
// beyond the nesting the reader takes, with an element of more than
// kMaxAttributesPerElement attributes or costing the parser more than
// kMaxParserStepsUp give a DocumentError.
ParsedHotspots parseHotspotDocument(std::string raw);

// Which of those limits a document's bytes pass, said for a teacher ("an
// element of more than 64 attributes"); empty when they pass none, so that a
// DocumentError then means the document is not well-formed.
std::string hotspotDocumentLimit(const std::string& raw);

} // namespace norvel
