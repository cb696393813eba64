// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a top-level window goes: centred in a screen's work area, or, for
// the canvas tooltip, beside the pointer and wholly on its screen.

namespace norvel {

struct WindowOrigin {
    int x = 0;
    int y = 0;
};

// Centres a width x height window in the area; a window larger than the area
// keeps its top-left corner inside it rather than hanging off the top or left.
WindowOrigin centredInArea(int areaX, int areaY, int areaWidth, int areaHeight, int width,
                           int height);

// Offset of the tooltip from the pointer: below it and clear of the cursor's hand.
inline constexpr int kTipOffsetX = 2;
inline constexpr int kTipOffsetY = 20;

// The tooltip of width x height for the pointer at (pointerX, pointerY) on
// the screen area given: below and to the right of the pointer; flipped to
// its left where it would run off the right edge and above it where it would
// run off the bottom; then kept inside the area (a tip larger than the area
// keeps its top-left corner inside).
WindowOrigin tipOrigin(int pointerX, int pointerY, int width, int height, int areaX, int areaY,
                       int areaWidth, int areaHeight);

} // namespace norvel
