// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the book's pieces go in the exported pages: a hotspot from canvas
// pixels to pixels of the page that holds it, and the spreads where the
// units start.

#include "logic/book/hotspot_rect.h"

#include <string>
#include <vector>

namespace norvel::epub {

enum class Side { Left, Right };

struct PageBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Placement {
    Side side = Side::Left;
    PageBox box; // pixels of that page's picture
};

// The canvas shows the spread picture (spreadWidth x spreadHeight) stretched
// over it; the left page is its first spreadWidth / 2 columns. A hotspot that
// crosses the middle goes to the page that holds more of its width (the left
// one on a tie) and is cut at the page's edge.
Placement placeHotspot(const HotspotRect& canvas, int spreadWidth, int spreadHeight);

// The first spread of each of `units` units. A hotspot text starting with
// "Unit" and the unit's number (in digits or a word: "Unit 3", "Unit Three")
// marks its spread, when every unit is marked so and in order; otherwise the
// spreads after the first (the contents) are shared out evenly.
std::vector<int> unitStarts(const std::vector<std::vector<std::string>>& textsBySpread, int units);

} // namespace norvel::epub
