// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Painted wood: planks with grain, used by the board, the signs and the frames.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <cstdint>

namespace norvel::art {

struct WoodTone {
    QColor light;
    QColor dark;
};

inline const WoodTone kBoardWood{QColor(196, 140, 84), QColor(128, 78, 40)};
inline const WoodTone kSignWood{QColor(238, 200, 140), QColor(196, 146, 88)};
inline const WoodTone kFrameWood{QColor(110, 64, 32), QColor(62, 34, 16)};

// Horizontal planks of about plankHeight pixels (0: one plank) with grain.
QImage paintWood(QSize size, std::uint32_t seed, const WoodTone& tone, int plankHeight);

// A raised plate of frame wood with rounded corners: its shadow falls by
// shadowOffset, and a light edge runs just inside its border.
void drawWoodPlate(QPainter& painter, const QRect& plate, std::uint32_t seed, qreal radius,
                   QPointF shadowOffset, const QColor& shadow, const QPen& edge);

} // namespace norvel::art
