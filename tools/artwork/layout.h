// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where things stand on the artwork. The button rectangles are both the places
// of the buttons in the main window and their source rectangles in the three
// board looks, so the boards must differ only inside them.

#include <QRect>
#include <QString>

namespace norvel::art {

inline constexpr int kBoardWidth = 1100;
inline constexpr int kBoardHeight = 723;

struct BoardSign {
    QRect rect;
    const char* label; // UTF-8
    enum Shape { Plank, ArrowLeft, ArrowRight } shape;
};

inline const BoardSign kBoardSigns[6] = {
    {QRect(7, 469, 75, 36), "上一页", BoardSign::ArrowLeft},
    {QRect(13, 523, 82, 39), "下一页", BoardSign::ArrowRight},
    {QRect(5, 572, 66, 35), "退出", BoardSign::Plank},
    {QRect(21, 427, 63, 29), "动画", BoardSign::Plank},
    {QRect(716, 676, 90, 35), "跳页", BoardSign::Plank},
    {QRect(845, 676, 90, 35), "找一找", BoardSign::Plank},
};

// The page canvas covers this rectangle of the board.
inline const QRect kCanvasRect(130, 104, 902, 570);
// The page box (an edit control) stands here; the board frames it.
inline const QRect kPageBoxRect(663, 677, 45, 33);

// Animation dialog: the video area, the slider and the column of buttons.
inline constexpr int kVideoBackgroundWidth = 900;
inline constexpr int kVideoBackgroundHeight = 592;
inline const QRect kVideoArea(41, 35, 661, 475);
inline const QRect kVideoSlider(97, 521, 438, 14);
inline constexpr int kButtonColumnLeft = 717;

// Slider pieces (bitmap 155).
inline constexpr int kSliderWidth = 491;
inline constexpr int kSliderHeight = 54;
inline const QRect kSliderEmptyTrack(6, 8, 438, 14);
// Wider than the slider so that any lit strip up to the knob is covered; it
// stops short of the knob's columns.
inline const QRect kSliderLitTrack(8, 31, 448, 14);
inline const QRect kSliderKnob(457, 19, 18, 14);

inline constexpr int kSplashWidth = 800;
inline constexpr int kSplashHeight = 441;

inline constexpr int kIconSize = 64;

inline const QString kChineseFont = QStringLiteral("WenQuanYi Micro Hei");
inline const QString kLatinFont = QStringLiteral("Andika");

} // namespace norvel::art
