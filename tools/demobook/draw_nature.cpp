// SPDX-License-Identifier: GPL-3.0-or-later
// The sky's things, plants, buildings and the few shapes left.

#include "tools/demobook/page_data.h"
#include "tools/demobook/props.h"

#include "tools/artwork/paint_util.h"

#include <QPainterPath>
#include <QtMath>

namespace norvel::demo {

namespace {

// Paints outdoor and home things with QPainter in a box w wide and about 100 units high, with y
// growing downward. drawNature picks a helper by prop.thing, hands it a fallback colour where one
// applies, and returns false, with nothing painted, for a thing it does not handle. Later shapes
// cover earlier ones, so the order of calls inside a helper is part of the picture. Nothing here
// saves or restores the painter, so pen and brush stay changed after a call.
void rainbow(QPainter& p, qreal w) {
    const QColor bands[] = {kRed, kOrange, kYellow, kGreen, kBlue, kPurple};
    const QPointF centre(w / 2, 100);
    // With its centre at y = 100, the cap of 98 keeps the top of the arc at y = 2 in a wide box;
    // in a narrow one half the width decides, so w = 120 gives radius 60 and a top at y = 40.
    const qreal outer = std::min(w / 2, 98.0);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const qreal r = outer * (1.0 - i * 0.09);
        p.setBrush(bands[i]);
        p.drawPie(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 0, 180 * 16);
    }
    // The sky shows through the middle.
    p.setBrush(QColor(205, 232, 252));
    // The last band has radius 0.55 of outer, so 0.46 leaves it 0.09 wide like the others. This is
    // an opaque fill, not a hole: it hides whatever was painted behind the arch.
    const qreal inner = outer * 0.46;
    p.drawPie(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), 0, 180 * 16);
}

void tree(QPainter& p, qreal w, const Prop& prop) {
    outline(p, kBrown);
    p.drawRect(QRectF(w / 2 - 7, 52, 14, 46));
    const QColor leaves = orDefault(prop.colour, kGreen);
    // The crown comes after the trunk and reaches down to y = 66, which hides the trunk's top edge
    // at 52.
    outline(p, leaves);
    p.drawEllipse(QPointF(w / 2, 34), w * 0.42, 32);
    p.drawEllipse(QPointF(w / 2 - w * 0.2, 48), w * 0.24, 18);
    p.drawEllipse(QPointF(w / 2 + w * 0.2, 48), w * 0.24, 18);
    if (prop.holding) { // a bird on a branch
        drawHeld(p, prop.holds, QPointF(w / 2 + w * 0.14, 26), 22, orDefault(prop.second, kYellow));
    }
}

void flower(QPainter& p, qreal w, const QColor& c) {
    p.setPen(QPen(kGreen.darker(120), 3));
    p.drawLine(QPointF(w / 2, 40), QPointF(w / 2, 98));
    outline(p, kGreen);
    p.drawEllipse(QPointF(w / 2 + 8, 72), 8, 4);
    outline(p, c);
    for (int i = 0; i < 5; ++i) {
        // Petals sit 72 degrees apart on a circle of radius 11. Neighbouring centres are about 13
        // apart and each petal is 16 wide, so they overlap into a closed ring whose middle the
        // yellow disc then covers.
        const qreal a = i * 2 * M_PI / 5;
        p.drawEllipse(QPointF(w / 2 + 11 * std::cos(a), 30 + 11 * std::sin(a)), 8, 8);
    }
    outline(p, kYellow);
    p.drawEllipse(QPointF(w / 2, 30), 6, 6);
}

void star(QPainter& p, qreal w) {
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 20 : 46;
        // Ten points 36 degrees apart, even ones on the outer radius and odd ones on the inner.
        // Starting at -90 degrees puts the first tip straight up, at y = 54 - 46 = 8.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        points << QPointF(w / 2 + r * std::cos(a), 54 + r * std::sin(a));
    }
    outline(p, kYellow);
    p.drawPolygon(points);
}

void moon(QPainter& p, qreal w) {
    QPainterPath crescent;
    crescent.addEllipse(QPointF(w / 2, 50), 40, 40);
    QPainterPath bite;
    bite.addEllipse(QPointF(w / 2 + 22, 40), 34, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 235, 150));
    // Subtracting the paths leaves a real gap, so the night sky or anything else behind the moon
    // shows beside the crescent.
    p.drawPath(crescent.subtracted(bite));
}

void snowman(QPainter& p, qreal w) {
    outline(p, kWhite);
    p.drawEllipse(QPointF(w / 2, 72), 26, 26);
    p.drawEllipse(QPointF(w / 2, 30), 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlack);
    p.drawEllipse(QPointF(w / 2 - 6, 26), 2.5, 2.5);
    p.drawEllipse(QPointF(w / 2 + 6, 26), 2.5, 2.5);
    p.drawEllipse(QPointF(w / 2, 64), 3, 3);
    p.drawEllipse(QPointF(w / 2, 76), 3, 3);
    p.setBrush(kOrange);
    QPolygonF nose;
    nose << QPointF(w / 2, 31) << QPointF(w / 2 + 14, 34) << QPointF(w / 2, 36);
    p.drawPolygon(nose);
    // The scarf goes on last, at y 44 to 51, to cover the place where the head (down to 48) and
    // the body (from 46) overlap.
    outline(p, kRed);
    p.drawRect(QRectF(w / 2 - 16, 44, 32, 7));
}

void house(QPainter& p, qreal w, const QColor& c, bool school) {
    const QRectF wall(w * 0.1, 44, w * 0.8, 54);
    outline(p, school ? QColor(250, 225, 170) : QColor(250, 235, 200));
    p.drawRect(wall);
    QPolygonF roof;
    roof << QPointF(w * 0.02, 46) << QPointF(w / 2, 6) << QPointF(w * 0.98, 46);
    // The fallback depends on the school flag, which is why drawNature passes the prop's colour on
    // as it is.
    outline(p, orDefault(c, school ? kBlue : kRed));
    p.drawPolygon(roof);
    outline(p, kBrown);
    p.drawRect(QRectF(w / 2 - 9, 70, 18, 28));
    outline(p, QColor(170, 215, 250));
    const int windows = school ? 2 : 1;
    for (int i = 0; i < windows; ++i) {
        p.drawRect(QRectF(w * 0.18 + i * w * 0.08, 54, 14, 12));
        // Mirrors the left window: 14 is the window's own width, so for w = 100 the first pair
        // spans 18 to 32 and 68 to 82.
        p.drawRect(QRectF(w * 0.82 - 14 - i * w * 0.08, 54, 14, 12));
    }
    if (school) { // a bell under the roof
        outline(p, kYellow);
        p.drawEllipse(QPointF(w / 2, 30), 7, 7);
    }
}

void bed(QPainter& p, qreal w, const QColor& c) {
    outline(p, kBrown);
    p.drawRect(QRectF(4, 40, 8, 58));
    p.drawRect(QRectF(w - 12, 60, 8, 38));
    outline(p, kWhite);
    p.drawRoundedRect(QRectF(12, 50, 30, 14), 6, 6);
    outline(p, QColor(255, 218, 182));
    p.drawEllipse(QPointF(28, 46), 11, 11); // a child asleep
    // The blanket must follow the pillow and the child: it starts at y = 58, just under the face,
    // and covers the pillow's lower edge.
    outline(p, c);
    p.drawRoundedRect(QRectF(12, 58, w - 24, 26), 6, 6);
    outline(p, kBrown);
    p.drawRect(QRectF(12, 84, w - 24, 8));
}

void heart(QPainter& p, qreal w, const QColor& c) {
    QPainterPath shape;
    shape.moveTo(w / 2, 92);
    shape.cubicTo(w * 0.02, 56, w * 0.1, 4, w / 2, 30);
    shape.cubicTo(w * 0.9, 4, w * 0.98, 56, w / 2, 92);
    outline(p, c);
    p.drawPath(shape);
}

void note(QPainter& p, qreal w, const QColor& c) {
    outline(p, c);
    p.drawEllipse(QPointF(w * 0.32, 80), 14, 10);
    p.drawRect(QRectF(w * 0.32 + 10, 14, 5, 66));
    QPainterPath flag;
    flag.moveTo(w * 0.32 + 15, 14);
    flag.quadTo(w * 0.95, 28, w * 0.8, 54);
    flag.quadTo(w * 0.8, 34, w * 0.32 + 15, 34);
    // The flag's path is left open along the stem: filling closes it by itself, while the pen
    // draws no line there.
    p.drawPath(flag);
}

} // namespace

bool drawNature(QPainter& p, qreal w, const Prop& prop) {
    const QColor c = prop.colour;
    switch (prop.thing) {
    case Thing::Sun:
        art::drawSun(p, QPointF(w / 2, 50), 30, true);
        return true;
    case Thing::Moon:
        moon(p, w);
        return true;
    case Thing::Star:
        star(p, w);
        return true;
    case Thing::Cloud:
        art::drawCloud(p, QPointF(w / 2, 55), w * 0.9);
        return true;
    case Thing::Rainbow:
        rainbow(p, w);
        return true;
    case Thing::Tree:
        tree(p, w, prop);
        return true;
    case Thing::Flower:
        flower(p, w, orDefault(c, kRed));
        return true;
    case Thing::Snowman:
        snowman(p, w);
        return true;
    case Thing::House:
        house(p, w, c, false);
        return true;
    case Thing::School:
        house(p, w, c, true);
        return true;
    case Thing::Bed:
        bed(p, w, orDefault(c, kBlue));
        return true;
    case Thing::Heart:
        heart(p, w, orDefault(c, kRed));
        return true;
    case Thing::Note:
        note(p, w, orDefault(c, kPurple));
        return true;
    default:
        return false;
    }
}

} // namespace norvel::demo
