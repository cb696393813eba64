// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The painted wooden board of the main window in its three looks. The looks
// share one base picture and differ only inside the six button rectangles.

#include <QImage>

namespace norvel::art {

enum class SignLook { Normal, Pressed, Hover };

QImage paintBoardBase();
QImage paintBoard(const QImage& base, SignLook look);

} // namespace norvel::art
