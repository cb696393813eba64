// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a hotspot document: UTF-8 XML with its declaration, one element
// "P2n-(2n+1)" per spread, a count element and the hotspot elements
// N_0 ... N_(m-1). The content tools and the test fixtures write with it.

#include "logic/book/hotspot_rect.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace norvel {

struct WrittenHotspot {
    HotspotRect rect;
    std::string text; // UTF-8
};

// `text` with XML's markup characters escaped (& < > " and, with
// `apostrophe`, '), fit for character data or a double-quoted attribute.
std::string escapeMarkup(std::string_view text, bool apostrophe = false);

// Spread number -> its hotspots, in N_ order.
std::string writeHotspotDocument(const std::map<int, std::vector<WrittenHotspot>>& spreads);

} // namespace norvel
