// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What reading the hotspot document gave: its hotspots, or a document the
// caller answers with "err xml".

namespace norvel {

enum class HotspotLoad {
    Read,          // the document loaded; the lists hold what it has for the spread
    DocumentError, // missing, no regular file, empty, over 16 MB or not well-formed:
                   // the caller says "err xml"
};

} // namespace norvel
