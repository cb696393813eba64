// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads one spread's hotspots from the hotspot document (XML). The document
// is parsed once and its parsed form reused for as long as the file is the
// same one with the same size and times; any change makes the next call read
// it afresh, so a book edited while the program runs shows the edit.

#include "logic/book/hotspot_load.h"
#include "logic/book/hotspot_rect.h"

#include <string>
#include <vector>

namespace norvel {

// Appends the spread's hotspots in N_ order. Texts are UTF-8: in a document
// that is valid UTF-8 they stay as they are; in any other every text is read
// as code page 936.
HotspotLoad readHotspots(const std::string& path, int spread, std::vector<HotspotRect>& rects,
                         std::vector<std::string>& texts);

} // namespace norvel
