// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Places the sentences found on a spread picture as hotspots on the canvas:
// half the picture's scale, the line box of the print padded a little so that
// a pupil's finger does not have to hit the ink, inside the canvas, and never overlapping, because
// the viewer answers a click with the first rectangle that holds it.

#include "logic/book/hotspot_rect.h"
#include "tools/bookrules/ocr_word.h"

#include <vector>

namespace norvel::bookmake {

// Padding left and right in picture pixels, past the ink of the first and
// last letters. The boxes are line boxes already, with the print's own room
// above and below, and are not padded there.
inline constexpr double kSidePadding = 4.0;

// `boxes` in spread-picture pixels (twice the canvas); the result has one
// rectangle per box, in the same order, none empty unless its box lies outside.
std::vector<HotspotRect> layoutHotspots(const std::vector<PixelBox>& boxes);

// Shrinks overlapping rectangles apart: each overlapping pair is cut at the
// middle of the overlap along the axis where it is thinner. Rectangles that
// already do not overlap stay as they are.
void separate(std::vector<HotspotRect>& rects);

bool overlaps(const HotspotRect& a, const HotspotRect& b);

} // namespace norvel::bookmake
