// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/board/board_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace norvel::launch {

namespace {

constexpr double kLowestAccepted = 0.5;
constexpr double kHighestAccepted = 4.0;

} // namespace

double boardScaleFactor(int workWidth, int workHeight) {
    if (workWidth <= 0 || workHeight <= 0)
        return 1.0;
    // In integer hundredths, so that 1920 x 1080 gives exactly 1.49 and the
    // board of that factor is never a pixel larger than the work area.
    const long byWidth = static_cast<long>(workWidth) * kScaleSteps / kBoardWidth;
    const long byHeight = static_cast<long>(workHeight) * kScaleSteps / kBoardHeight;
    const double fit = static_cast<double>(std::min(byWidth, byHeight)) / kScaleSteps;
    return std::clamp(fit, kMinBoardScale, kMaxBoardScale);
}

std::optional<double> parseBoardScale(std::string_view text) {
    // Digits with at most one point: no sign, exponent, "inf" or spaces.
    if (text.empty() || text.size() > 16)
        return std::nullopt;
    int points = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return std::nullopt;
    }
    if (points > 1 || text.front() == '.' || text.back() == '.')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (!(value >= kLowestAccepted && value <= kHighestAccepted))
        return std::nullopt;
    return value;
}

std::string formatBoardScale(double factor) {
    const long hundredths = std::lround(factor * kScaleSteps);
    std::string text = std::to_string(hundredths / kScaleSteps) + '.';
    const long rest = hundredths % kScaleSteps;
    if (rest < 10)
        text += '0';
    text += std::to_string(rest);
    return text;
}

} // namespace norvel::launch
