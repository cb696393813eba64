// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hotspots make doubts, for the teacher and the studio: BK-review/flags.txt
// beside the sentences file, one line per hotspot and reason:
//   spread <TAB> number <TAB> reason <TAB> text
// where number is the hotspot's place in its spread (from 0, as in the
// sentences file), reason is one of the kFlag... words, and text is the
// hotspot's text when make wrote it, so that a reader can tell a flag that
// no longer belongs to the hotspot now at that place. Lines starting with
// '#' and blank lines are comments.

#include <optional>
#include <string>
#include <vector>

namespace norvel::bookmake {

inline constexpr const char* kFlagOddLength = "odd length";
inline constexpr const char* kFlagHighAlignmentCost = "high alignment cost";
inline constexpr const char* kFlagLowOcrConfidence = "low OCR confidence";

// The file's name inside the review folder.
inline constexpr const char* kFlagsFileName = "flags.txt";

struct HotspotFlag {
    int spread = 0;     // 1 .. the book's last spread
    int number = 0;     // 0 .. the spread's hotspots - 1
    std::string reason; // one line, no tab
    std::string text;   // one line, no tab
    friend bool operator==(const HotspotFlag&, const HotspotFlag&) = default;
};

// Tabs and line breaks inside a reason or text are written as spaces.
std::string writeFlagsFile(const std::vector<HotspotFlag>& flags);

// The flags in file order. On a fault nothing, and `error` says "line L: ..."
// about the first one. A reason this version does not know is kept as it
// stands (a later make may know more).
std::optional<std::vector<HotspotFlag>> parseFlagsFile(const std::string& text, std::string& error);

} // namespace norvel::bookmake
