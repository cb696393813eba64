#pragma once
// Where a top-level window goes when it is centred in a screen's work area.

namespace norvel {

struct WindowOrigin {
    int x = 0;
    int y = 0;
};

// Centres a width x height window in the area; a window larger than the area
// keeps its top-left corner inside it rather than hanging off the top or left.
WindowOrigin centredInArea(int areaX, int areaY, int areaWidth, int areaHeight, int width,
                           int height);

} // namespace norvel
