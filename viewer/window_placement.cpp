/*
 * Centres a window by applying one calculation to each axis separately.
 */
#include "viewer/window_placement.h"

namespace norvel {

namespace {

int centredStart(int areaStart, int areaLength, int length) {
    const int start = areaStart + (areaLength - length) / 2;
    // Area 0 to 800, length 1000: start is -100, so 0 is returned.
    return start < areaStart ? areaStart : start;
}

} // namespace

WindowOrigin centredInArea(int areaX, int areaY, int areaWidth, int areaHeight, int width,
                           int height) {
    return {centredStart(areaX, areaWidth, width), centredStart(areaY, areaHeight, height)};
}

} // namespace norvel
