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

// The document's bytes, read: empty, over kMaxDocumentBytes, not well-formed
// or beyond the nesting the reader takes give a DocumentError.
ParsedHotspots parseHotspotDocument(std::string raw);

} // namespace norvel
