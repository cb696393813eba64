#pragma once
// The little figures the demo textbook's pictures are made of.

#include <QColor>
#include <QPainter>
#include <QPointF>

namespace norvel::demo {

// One of eight bright colours, by any integer.
QColor paletteColour(int i);

// A child standing on `foot`, `height` pixels tall.
void drawChild(QPainter& p, QPointF foot, qreal height, const QColor& shirt, bool girl,
               bool waving);
// kind 0: cat, 1: dog, 2: panda.
void drawAnimalFace(QPainter& p, QPointF c, qreal r, int kind, int variant);
void drawBird(QPainter& p, QPointF c, qreal r, const QColor& colour);

} // namespace norvel::demo
