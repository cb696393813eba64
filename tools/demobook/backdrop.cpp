// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/backdrop.h"

#include <QPainterPath>

namespace norvel::demo {

namespace {

// Paints a picture's background in layers, from a small palette chosen by the kind of backdrop.
// groundShare is the part of the frame's height that the ground takes, and the horizon derived
// from it places the sea, skirting board and fence. The layers are clipped to the rounded frame,
// and the border is stroked last, once the clip is gone.
struct Colours {
    QColor top, bottom, ground, edge;
    qreal groundShare;
};

Colours coloursOf(Backdrop b) {
    switch (b) {
    case Backdrop::Meadow:
        return {QColor(150, 205, 250), QColor(215, 238, 255), QColor(140, 205, 100),
                QColor(110, 175, 80), 0.24};
    case Backdrop::Classroom:
        return {QColor(250, 240, 200), QColor(250, 244, 215), QColor(210, 165, 110),
                QColor(180, 135, 85), 0.18};
    case Backdrop::Room:
        return {QColor(255, 228, 215), QColor(255, 238, 228), QColor(200, 170, 140),
                QColor(170, 140, 110), 0.16};
    case Backdrop::Night:
        return {QColor(20, 30, 80), QColor(60, 60, 130), QColor(70, 90, 140), QColor(50, 70, 120),
                0.2};
    case Backdrop::Seaside:
        return {QColor(150, 205, 250), QColor(215, 238, 255), QColor(245, 220, 150),
                QColor(220, 190, 120), 0.22};
    case Backdrop::SnowyNight:
        return {QColor(15, 20, 60), QColor(40, 50, 110), QColor(245, 248, 255),
                QColor(210, 220, 240), 0.26};
    case Backdrop::Farm:
        return {QColor(160, 210, 250), QColor(225, 242, 255), QColor(160, 210, 100),
                QColor(120, 175, 70), 0.3};
    }
    // Reached only by a value with no case above: the colours are then invalid and the ground has
    // no height.
    return {};
}

} // namespace

void drawBackdrop(QPainter& p, const QRectF& frame, Backdrop backdrop) {
    const Colours c = coloursOf(backdrop);
    p.save();
    QPainterPath shape;
    shape.addRoundedRect(frame, 28, 28);
    // Without the clip, the plain rectangles filled below would show square corners outside the
    // rounded frame.
    p.setClipPath(shape);
    QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
    sky.setColorAt(0, c.top);
    sky.setColorAt(1, c.bottom);
    p.fillRect(frame, sky);
    // y grows downwards, so the horizon is measured up from the bottom: a Meadow frame 500 high
    // has its ground in the lowest 120.
    const qreal groundTop = frame.bottom() - frame.height() * c.groundShare;
    if (backdrop == Backdrop::Seaside) { // the sea between the sky and the sand
        // With Seaside's share of 0.22, the sea runs from 58% to 78% of the height and the sand
        // fills the rest.
        p.fillRect(QRectF(frame.left(), groundTop - frame.height() * 0.2, frame.width(),
                          frame.height() * 0.2),
                   QColor(60, 140, 220));
    }
    p.fillRect(QRectF(frame.left(), groundTop, frame.width(), frame.bottom() - groundTop),
               c.ground);
    p.fillRect(QRectF(frame.left(), groundTop, frame.width(), 5), c.edge);
    if (backdrop == Backdrop::Classroom || backdrop == Backdrop::Room) { // a skirting board
        p.fillRect(QRectF(frame.left(), groundTop - 14, frame.width(), 14), c.edge.lighter(140));
    }
    if (backdrop == Backdrop::Farm) { // a fence on the horizon
        p.setPen(QPen(QColor(200, 160, 110), 5));
        p.drawLine(QPointF(frame.left(), groundTop - 20), QPointF(frame.right(), groundTop - 20));
        // Posts stand every 44 units: a frame 300 wide gets seven, from 20 to 284 past its left
        // edge.
        for (qreal x = frame.left() + 20; x < frame.right(); x += 44) {
            p.drawLine(QPointF(x, groundTop - 34), QPointF(x, groundTop));
        }
    }
    // Restoring drops the clip, which would otherwise cut away the outer half of the border's
    // 4-unit stroke.
    p.restore();
    p.setPen(QPen(c.edge.darker(120), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 28, 28);
}

} // namespace norvel::demo
