// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a video picture goes in the area that shows it: scaled to the
// largest size that fits with its proportions kept, centred, the rest black.

namespace norvel::video {

struct FitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FitRect&) const = default;
};

// The picture's place in an area of areaWidth x areaHeight. Empty (all 0)
// when either size is not positive, so a picture with no size draws nothing.
FitRect fitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

// Whether a picture drawn from `from` at `to` needs the smooth (bilinear)
// scale: a change of more than a tenth in either direction does. Within that
// the nearest pixel costs a fraction of the smooth scale (which also wakes a
// pool of threads) and drops or doubles a line in ten or more, which nobody
// sees in a moving picture.
bool needsSmoothScale(int fromWidth, int fromHeight, int toWidth, int toHeight);

} // namespace norvel::video
