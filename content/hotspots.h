#pragma once
// Reads one spread's hotspots from the hotspot document (XML, read whole at
// every call; nothing is cached).

#include "content/hotspot_rect.h"

#include <string>
#include <vector>

namespace norvel {

enum class HotspotLoad {
    Read,          // the document loaded; the lists hold what it has for the spread
    DocumentError, // missing, empty or not well-formed: the caller says "err xml"
};

// Appends the spread's hotspots in N_ order. Texts are UTF-8: bytes that are
// valid UTF-8 stay as they are, anything else is read as code page 936.
HotspotLoad readHotspots(const std::string& path, int spread, std::vector<HotspotRect>& rects,
                         std::vector<std::string>& texts);

} // namespace norvel
