// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/play/play_position.h"

#include "logic/play/slider_codes.h"

#include <limits>

namespace norvel::video {

// Turns player seconds into slider units and a slider's scroll code into a seek fraction, holding
// no state between calls.
int wholeSeconds(double seconds) {
    if (!(seconds > 0.0))
        return 0; // also NaN
    if (seconds >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(seconds);
}

std::optional<double> seekFraction(int scrollCode, int pos, double duration) {
    constexpr double kLineStep = 0.05;
    // At position 30 of a duration of 120 this is 0.25, so a line up seeks to 0.20 and a line down
    // to 0.30.
    const double f = static_cast<double>(pos) / duration;
    switch (scrollCode) {
    case slider::TB_LINEUP:
        return f - kLineStep;
    case slider::TB_LINEDOWN:
        return f + kLineStep;
    case slider::TB_PAGEUP:
    case slider::TB_PAGEDOWN:
    case slider::TB_THUMBTRACK:
        return f;
    default:
        return std::nullopt;
    }
}

} // namespace norvel::video
