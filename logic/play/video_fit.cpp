// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/play/video_fit.h"

#include <cstdint>

namespace norvel::video {

FitRect fitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {};
    // Compared as products in 64 bits: the sizes come from the video file.
    const std::int64_t byWidth = std::int64_t(areaWidth) * pictureHeight;
    const std::int64_t byHeight = std::int64_t(areaHeight) * pictureWidth;
    int width = areaWidth;
    int height = areaHeight;
    if (byWidth > byHeight) // the area is wider than the picture: bars left and right
        width = static_cast<int>((byHeight + pictureHeight / 2) / pictureHeight);
    else if (byWidth < byHeight) // taller: bars above and below
        height = static_cast<int>((byWidth + pictureWidth / 2) / pictureWidth);
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

bool needsSmoothScale(int fromWidth, int fromHeight, int toWidth, int toHeight) {
    auto farApart = [](int from, int to) {
        const std::int64_t change = std::int64_t(to) - from;
        return (change < 0 ? -change : change) * 10 > from;
    };
    return farApart(fromWidth, toWidth) || farApart(fromHeight, toHeight);
}

} // namespace norvel::video
