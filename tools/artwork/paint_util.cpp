// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/artwork/paint_util.h"

#include "tools/artwork/layout.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QtMath>

namespace norvel::art {

namespace {

// Sizes are in pixels rather than points, so the screen's resolution has no say in them, and
// without hinting the glyph outlines are not bent to the pixel grid.
QFont paintFont(const QString& family, int pixelSize, bool bold) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QFont chineseFont(int pixelSize, bool bold) {
    return paintFont(kChineseFont, pixelSize, bold);
}

QFont latinFont(int pixelSize, bool bold) {
    return paintFont(kLatinFont, pixelSize, bold);
}

// Steps down from maxPixelSize, so the first size that fits is the largest. Size 6 is the floor
// and is returned unmeasured: text may still overflow the box there, and a maxPixelSize of 6 or
// less also gives 6.
int fittingPixelSize(const QFont& base, const QString& text, QSizeF box, int maxPixelSize) {
    QFont font = base;
    for (int size = maxPixelSize; size > 6; --size) {
        font.setPixelSize(size);
        const QRectF bounds = QFontMetricsF(font).tightBoundingRect(text);
        if (bounds.width() <= box.width() && bounds.height() <= box.height()) {
            return size;
        }
    }
    return 6;
}

void drawEngravedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& ink) {
    painter.save();
    painter.setFont(font);
    // The light copy goes first, one pixel right and down; the ink then covers all of it but that
    // thin edge.
    painter.setPen(QColor(255, 240, 210, 140));
    painter.drawText(box.translated(1, 1), Qt::AlignCenter, text);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

void drawOutlinedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& fill, const QColor& outline, qreal outlineWidth) {
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    // addText wants the left end of the baseline, not a box. With ascent 30 and descent 10 the
    // baseline lies 10 below the centre, so the line reaches 20 above and 20 below it.
    const QPointF origin(box.center().x() - width / 2,
                         box.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    QPainterPath path;
    path.addText(origin, font, text);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The stroke straddles the glyph's contour, and the fill painted afterwards hides its inner
    // half. An outlineWidth of 10 therefore shows about 5 pixels; filling first would eat into the
    // letters.
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
    painter.restore();
}

void drawSun(QPainter& painter, QPointF centre, qreal radius, bool face) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 170, 30), radius * 0.12, Qt::SolidLine, Qt::RoundCap));
    // Twelve rays, 30 degrees apart, that leave a gap around the disc: with radius 42 they run
    // from 52.5 to 67.2 pixels off the centre.
    for (int i = 0; i < 12; ++i) {
        const qreal angle = i * M_PI / 6;
        const QPointF dir(qCos(angle), qSin(angle));
        painter.drawLine(centre + dir * radius * 1.25, centre + dir * radius * 1.6);
    }
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, QColor(255, 236, 120));
    glow.setColorAt(1, QColor(255, 190, 40));
    painter.setPen(QPen(QColor(235, 150, 20), radius * 0.06));
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
    if (face) {
        painter.setBrush(QColor(120, 60, 10));
        painter.setPen(Qt::NoPen);
        const qreal eye = radius * 0.1;
        painter.drawEllipse(centre + QPointF(-radius * 0.35, -radius * 0.2), eye, eye * 1.3);
        painter.drawEllipse(centre + QPointF(radius * 0.35, -radius * 0.2), eye, eye * 1.3);
        painter.setPen(QPen(QColor(120, 60, 10), radius * 0.08, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        const QRectF smile(centre.x() - radius * 0.45, centre.y() - radius * 0.3, radius * 0.9,
                           radius * 0.8);
        // drawArc counts sixteenths of a degree, anticlockwise from three o'clock. From 200 the
        // arc sweeps 140 degrees to 340, through 270 at the bottom, which makes it a smile.
        painter.drawArc(smile, 200 * 16, 140 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 120, 90, 150));
        painter.drawEllipse(centre + QPointF(-radius * 0.58, radius * 0.18), radius * 0.14,
                            radius * 0.09);
        painter.drawEllipse(centre + QPointF(radius * 0.58, radius * 0.18), radius * 0.14,
                            radius * 0.09);
    }
    painter.restore();
}

void drawCloud(QPainter& painter, QPointF centre, qreal width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    // All heights follow from the width: 150 gives h = 48, and the cloud reaches 45.6 above the
    // centre and 24 below.
    const qreal h = width * 0.32;
    QPainterPath cloud;
    // The puffs overlap, and the default odd-even rule would leave holes there. Filling them as a
    // single path also keeps the translucent white from being laid twice where they meet.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(centre.x() - width / 2, centre.y() - h * 0.2, width, h * 0.7));
    cloud.addEllipse(QRectF(centre.x() - width * 0.32, centre.y() - h * 0.75, width * 0.38, h));
    cloud.addEllipse(
        QRectF(centre.x() - width * 0.05, centre.y() - h * 0.95, width * 0.42, h * 1.15));
    painter.drawPath(cloud.simplified());
    painter.restore();
}

} // namespace norvel::art
