#pragma once
// The coloured pictures of the demo textbook, one theme per unit; variant
// shifts colours and choices so the spreads of a unit do not look alike.

#include <QPainter>
#include <QRectF>

namespace norvel::demo {

// unit 0 is the contents spread's picture (the book's cover scene).
void drawUnitPicture(QPainter& painter, const QRectF& box, int unit, int variant);

} // namespace norvel::demo
