// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A content folder read whole for the export: every spread's picture and
// hotspots with their sounds, and the unit videos made playable in memory.
// What would spoil the book (a spread without a picture, an unreadable
// hotspot document, a hotspot off the canvas) stops the export; what only
// leaves a piece out (a silent hotspot, a missing video) is noted and the
// export goes on without it.

#include "logic/book/hotspot_rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvel::epub {

struct SourceHotspot {
    HotspotRect rect; // canvas pixels
    std::string text; // UTF-8
    // The WAVE as stored in the spread's audio package; nothing when there is none.
    std::optional<std::vector<std::uint8_t>> sound;
};

struct SourceSpread {
    int number = 0;
    std::vector<std::uint8_t> picture; // as stored in the page package
    std::vector<SourceHotspot> hotspots;
};

struct SourceVideo {
    int unit = 0;                  // 1 .. 6
    std::vector<std::uint8_t> mp4; // the package in its playable state
};

struct SourceBook {
    std::vector<SourceSpread> spreads; // spread 1 first
    std::vector<SourceVideo> videos;   // by unit; missing ones left out
    // The newest modification time (seconds since 1970, UTC) of the page
    // package, the hotspot document and the audio packages.
    std::int64_t modified = 0;
};

struct Findings {
    std::vector<std::string> errors; // each stops the export
    std::vector<std::string> notes;  // each leaves something out
};

// Reads the content folder `folder` (the viewer's BK folder). The videos are
// read unless `withVideos` is false. Nothing when `findings.errors` got an entry.
std::optional<SourceBook> readSourceBook(const std::string& folder, bool withVideos,
                                         Findings& findings);

} // namespace norvel::epub
