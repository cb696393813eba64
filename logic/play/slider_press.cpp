// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/play/slider_press.h"

#include <cmath>

namespace norvel {

int sliderPressPosition(int channelLeft, int channelRight, int maximum, int x) {
    if (maximum <= 0)
        return 0;
    const float step = static_cast<float>(channelRight - channelLeft) / static_cast<float>(maximum);
    if (!(step > 0.0f))
        return 0; // an empty or inverted channel: nowhere to go but the start
    const float pos = (static_cast<float>(x - channelLeft) + step - 1.0f) / step;
    // Far outside the channel the quotient could leave int's range; the slider
    // clamps anyway, so clamp here and keep the conversion defined.
    constexpr float kLimit = 1.0e9f;
    if (std::isnan(pos))
        return 0;
    if (pos > kLimit)
        return static_cast<int>(kLimit);
    if (pos < -kLimit)
        return -static_cast<int>(kLimit);
    return static_cast<int>(pos);
}

} // namespace norvel
