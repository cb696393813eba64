// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers of the executable's own resources and of the dialog controls.

namespace norvel::res {

inline constexpr int kIconApp = 128;

inline constexpr int kBitmapBoard = 137;
inline constexpr int kBitmapBoardPressed = 138;
inline constexpr int kBitmapBoardHover = 139;
inline constexpr int kBitmapSplash = 140;
inline constexpr int kBitmapVideoBackground = 153;
inline constexpr int kBitmapSlider = 155;

inline constexpr int kWavePrompt = 142;
inline constexpr int kWaveWrong = 149;
inline constexpr int kWaveRightFirst = 150;
inline constexpr int kWaveRightLast = 152;

inline constexpr int kDialogMain = 102;
inline constexpr int kDialogVideo = 109;
inline constexpr int kDialogFull = 156;

// Main window controls
inline constexpr int kIdCancel = 2;
inline constexpr int kIdCanvas = 1000;
inline constexpr int kIdUp = 1001;
inline constexpr int kIdNext = 1002;
inline constexpr int kIdFull = 1004;
inline constexpr int kIdPageBox = 1011;
inline constexpr int kIdTiao = 1012;
inline constexpr int kIdZyz = 1013;

// Animation dialog controls
inline constexpr int kIdVideoArea = 1022;
inline constexpr int kIdSlider = 1023;
inline constexpr int kIdUnitFirst = 1024; // unit n is 1023 + n
inline constexpr int kIdPlayPause = 1030;

} // namespace norvel::res
