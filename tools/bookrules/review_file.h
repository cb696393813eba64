// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sentences file a teacher reviews and corrects: every spread of the book
// under a "spread N" line, then one line per hotspot with its number, its
// rectangle on the 902 x 570 canvas and its text, tab-separated. Given back to
// make, the spreads it lists take their hotspots from it instead of the OCR:
// a changed text or rectangle is kept, a deleted line deletes the hotspot, an
// added line adds one, and a spread listed with no lines has none.

#include "logic/book/hotspot_writer.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::bookmake {

using SpreadHotspots = std::map<int, std::vector<WrittenHotspot>>;

// A field of the review files that is a whole decimal number and nothing else.
std::optional<int> wholeNumber(std::string_view field);

// Lists spreads 1 .. spreads, each with its hotspots from `hotspots` (or none).
std::string writeReviewFile(const SpreadHotspots& hotspots, int spreads);

// The spreads the file lists and their hotspots in file order; the numbers in
// the file are only a guide for the teacher and need not be in order. On a
// fault, nothing, and `error` says "line L: ..." about the first one.
std::optional<SpreadHotspots> parseReviewFile(const std::string& text, int spreads,
                                              std::string& error);

} // namespace norvel::bookmake
