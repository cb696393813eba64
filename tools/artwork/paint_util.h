// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small painting helpers shared by the pictures of the artwork tool.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace norvel::art {

QFont chineseFont(int pixelSize, bool bold);
QFont latinFont(int pixelSize, bool bold);

// The largest pixel size (up to maxPixelSize) at which text fits into box.
int fittingPixelSize(const QFont& font, const QString& text, QSizeF box, int maxPixelSize);

// Text cut into the wood: a light edge below right, the dark text above.
void drawEngravedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& ink);

// Text with a coloured outline, for titles on pictures.
void drawOutlinedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& fill, const QColor& outline, qreal outlineWidth);

void drawSun(QPainter& painter, QPointF centre, qreal radius, bool face);
void drawCloud(QPainter& painter, QPointF centre, qreal width);

} // namespace norvel::art
