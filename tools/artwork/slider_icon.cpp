// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/artwork/layout.h"
#include "tools/artwork/paint_util.h"
#include "tools/artwork/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace norvel::art {

namespace {

// The same colour as the plate that carries the slider in the animation
// background, so the corners of the bar blend into it.
const QColor kSliderBackground(42, 28, 18);

QLinearGradient barShade(const QRectF& bar) {
    QLinearGradient shade(bar.topLeft(), bar.bottomLeft());
    shade.setColorAt(0, QColor(16, 16, 18));
    shade.setColorAt(0.5, QColor(44, 44, 50));
    shade.setColorAt(1, QColor(26, 26, 30));
    return shade;
}

void drawBar(QPainter& p, const QRectF& bar) {
    p.setPen(QPen(QColor(90, 90, 100), 1));
    p.setBrush(barShade(bar));
    p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), bar.height() / 2, bar.height() / 2);
}

} // namespace

QImage paintSliderPieces() {
    QImage image(kSliderWidth, kSliderHeight, QImage::Format_RGB32);
    image.fill(kSliderBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    drawBar(p, kSliderEmptyTrack);

    // Lit track: the bar with a light stripe inside; its right end runs on
    // under the knob, so it is cut flat there.
    p.save();
    p.setClipRect(kSliderLitTrack);
    const QRectF lit = QRectF(kSliderLitTrack).adjusted(0, 0, 20, 0);
    drawBar(p, lit);
    QLinearGradient stripe(lit.topLeft(), lit.bottomLeft());
    stripe.setColorAt(0, QColor(255, 236, 150));
    stripe.setColorAt(1, QColor(255, 150, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(stripe);
    p.drawRoundedRect(lit.adjusted(3, 3.5, 0, -3.5), 3.5, 3.5);
    p.restore();

    // Knob: a silver disc with an orange centre over a piece of the dark bar.
    p.save();
    p.setClipRect(kSliderKnob);
    p.setPen(Qt::NoPen);
    p.setBrush(barShade(kSliderKnob));
    p.drawRect(kSliderKnob);
    const QPointF centre = QRectF(kSliderKnob).center();
    QRadialGradient silver(centre + QPointF(-2, -2), 8);
    silver.setColorAt(0, QColor(255, 255, 255));
    silver.setColorAt(0.6, QColor(196, 198, 204));
    silver.setColorAt(1, QColor(120, 122, 130));
    p.setPen(QPen(QColor(80, 80, 90), 1));
    p.setBrush(silver);
    p.drawEllipse(centre, 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 130, 20));
    p.drawEllipse(centre, 2.6, 2.6);
    p.restore();
    p.end();
    return image;
}

QImage paintIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on the 64-pixel grid; the desktop's sizes are the same drawing scaled.
    p.scale(double(size) / kIconSize, double(size) / kIconSize);
    QLinearGradient back(0, 0, 0, kIconSize);
    back.setColorAt(0, QColor(255, 170, 60));
    back.setColorAt(1, QColor(230, 100, 30));
    p.setPen(QPen(QColor(160, 60, 10), 2));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // An open book with a letter on it.
    QPainterPath book;
    book.moveTo(32, 22);
    book.cubicTo(24, 16, 14, 16, 9, 18);
    book.lineTo(9, 48);
    book.cubicTo(16, 46, 25, 47, 32, 52);
    book.cubicTo(39, 47, 48, 46, 55, 48);
    book.lineTo(55, 18);
    book.cubicTo(50, 16, 40, 16, 32, 22);
    book.closeSubpath();
    p.setPen(QPen(QColor(120, 60, 20), 1.5));
    p.setBrush(QColor(255, 252, 240));
    p.drawPath(book);
    p.drawLine(QPointF(32, 22), QPointF(32, 52));
    drawOutlinedText(p, QRectF(9, 20, 23, 28), QStringLiteral("A"), latinFont(20, true),
                     QColor(60, 120, 220), QColor(255, 255, 255), 1);
    drawOutlinedText(p, QRectF(32, 20, 23, 28), QStringLiteral("b"), latinFont(20, true),
                     QColor(220, 60, 60), QColor(255, 255, 255), 1);
    p.end();
    return image;
}

} // namespace norvel::art
