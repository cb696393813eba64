// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookrules/hotspot_layout.h"

#include "logic/book/book.h"

#include <algorithm>
#include <cmath>

namespace norvel::bookmake {

// Turns sentence boxes in picture pixels into canvas rectangles that do not overlap.
// layoutHotspots halves, pads and clamps each box, then separate cuts overlapping pairs apart. The
// result has one rectangle per box in the same order, some possibly without area, and callers rely
// on that index. Rectangles that merely touch do not overlap.
bool overlaps(const HotspotRect& a, const HotspotRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void separate(std::vector<HotspotRect>& rects) {
    // Each cut makes one pair disjoint and only shrinks rectangles, so no
    // earlier pair comes back; one pass over the pairs is enough.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            HotspotRect& a = rects[i];
            HotspotRect& b = rects[j];
            if (!overlaps(a, b))
                continue;
            const int overlapX = std::min(a.right, b.right) - std::max(a.left, b.left);
            const int overlapY = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            // The cut goes across the smaller overlap, which takes less from the rectangles; a tie
            // is cut into upper and lower.
            HotspotRect& first =
                overlapY <= overlapX ? (a.top <= b.top ? a : b) : (a.left <= b.left ? a : b);
            HotspotRect& second = &first == &a ? b : a;
            if (overlapY <= overlapX) {
                // Spans 0-60 and 50-100 overlap by 10, so the cut is at 55 and they become 0-55
                // and 55-100.
                const int cut = std::max(first.top, second.top) + overlapY / 2;
                first.bottom = std::min(first.bottom, cut);
                second.top = std::max(second.top, cut);
            } else {
                const int cut = std::max(first.left, second.left) + overlapX / 2;
                first.right = std::min(first.right, cut);
                second.left = std::max(second.left, cut);
            }
        }
    }
}

std::vector<HotspotRect> layoutHotspots(const std::vector<PixelBox>& boxes) {
    std::vector<HotspotRect> rects;
    rects.reserve(boxes.size());
    for (const PixelBox& b : boxes) {
        HotspotRect r;
        // Padding is in picture pixels, so it is added before halving. Edges round outwards.
        r.left = static_cast<int>(std::floor((b.left - kSidePadding) / 2.0));
        r.top = static_cast<int>(std::floor(b.top / 2.0));
        r.right = static_cast<int>(std::ceil((b.right + kSidePadding) / 2.0));
        r.bottom = static_cast<int>(std::ceil(b.bottom / 2.0));
        // A box wholly off the canvas collapses to zero width or height here, but stays in the
        // list.
        r.left = std::clamp(r.left, 0, book::kCanvasWidth);
        r.right = std::clamp(r.right, 0, book::kCanvasWidth);
        r.top = std::clamp(r.top, 0, book::kCanvasHeight);
        r.bottom = std::clamp(r.bottom, 0, book::kCanvasHeight);
        rects.push_back(r);
    }
    separate(rects);
    return rects;
}

} // namespace norvel::bookmake
