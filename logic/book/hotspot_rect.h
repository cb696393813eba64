// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A hotspot's rectangle in canvas pixels: left and top edges inside, right and
// bottom edges outside; an empty rectangle contains no point.

#include <vector>

namespace norvel {

struct HotspotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr bool contains(int x, int y) const {
        return left <= x && x < right && top <= y && y < bottom;
    }
    friend constexpr bool operator==(const HotspotRect&, const HotspotRect&) = default;
};

// Index of the first rectangle that contains (x, y), or -1.
inline int hotspotAt(const std::vector<HotspotRect>& rects, int x, int y) {
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        if (rects[i].contains(x, y))
            return i;
    return -1;
}

} // namespace norvel
