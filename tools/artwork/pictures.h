// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The other pictures of the executable: splash, animation background, slider
// pieces and icon.

#include <QImage>

namespace norvel::art {

QImage paintSplash();            // 140
QImage paintVideoBackground();   // 153
QImage paintSliderPieces();      // 155
QImage paintIcon(int size = 64); // 128, and the desktop icon at any size

} // namespace norvel::art
