#pragma once
// The other pictures of the executable: splash, animation background, slider
// pieces and icon.

#include <QImage>

namespace norvel::art {

QImage paintSplash();          // 140
QImage paintVideoBackground(); // 153
QImage paintSliderPieces();    // 155
QImage paintIcon();            // 128

} // namespace norvel::art
