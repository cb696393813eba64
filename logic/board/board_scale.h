// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One scale factor for the whole board. Every rectangle, hit test and message
// of the windows stays in logical units; the factor only says how many device
// pixels a logical one takes. The launcher picks it for the screen the
// program opens on and hands it to the viewer through kBoardScaleVariable.

#include <optional>
#include <string>
#include <string_view>

namespace norvel::launch {

inline constexpr int kBoardWidth = 1100;
inline constexpr int kBoardHeight = 723;
// The page pictures are stored at twice the canvas size: beyond that the
// pages only get blurred.
inline constexpr double kMaxBoardScale = 2.0;
// Keeps the board inside a 1024 x 768 screen, the smallest a school still has;
// a smaller work area gets this factor rather than an unreadable board.
inline constexpr double kMinBoardScale = 0.93;
// Factors are chosen in hundredths, rounded down so that the board still fits.
inline constexpr int kScaleSteps = 100;

// The only variable the viewer reads its factor from; the viewer started
// without it keeps a factor of 1.
inline constexpr const char* kBoardScaleVariable = "NORVEL_SCALE";

// The largest factor that fits the board in a work area of the given device
// size, within [kMinBoardScale, kMaxBoardScale]; 1 for an empty work area.
double boardScaleFactor(int workWidth, int workHeight);

// A factor written as a plain decimal ("1.49"); nothing for anything else,
// including factors outside [0.5, 4].
std::optional<double> parseBoardScale(std::string_view text);

// The decimal form parseBoardScale reads back, independent of the locale.
std::string formatBoardScale(double factor);

} // namespace norvel::launch
