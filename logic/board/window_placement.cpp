// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/board/window_placement.h"

namespace norvel {

namespace {

int centredStart(int areaStart, int areaLength, int length) {
    const int start = areaStart + (areaLength - length) / 2;
    return start < areaStart ? areaStart : start;
}

// A flipped tip ends this far before the pointer.
constexpr int kTipFlipGap = 2;

// One axis of the tip: after the pointer, else before it, else inside the area.
int tipStart(int pointer, int offset, int length, int areaStart, int areaLength) {
    const int areaEnd = areaStart + areaLength;
    int start = pointer + offset;
    if (start + length > areaEnd)
        start = pointer - kTipFlipGap - length;
    if (start + length > areaEnd)
        start = areaEnd - length;
    return start < areaStart ? areaStart : start;
}

} // namespace

WindowOrigin tipOrigin(int pointerX, int pointerY, int width, int height, int areaX, int areaY,
                       int areaWidth, int areaHeight) {
    return {tipStart(pointerX, kTipOffsetX, width, areaX, areaWidth),
            tipStart(pointerY, kTipOffsetY, height, areaY, areaHeight)};
}

WindowOrigin centredInArea(int areaX, int areaY, int areaWidth, int areaHeight, int width,
                           int height) {
    return {centredStart(areaX, areaWidth, width), centredStart(areaY, areaHeight, height)};
}

} // namespace norvel
