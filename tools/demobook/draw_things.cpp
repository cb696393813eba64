// SPDX-License-Identifier: GPL-3.0-or-later
// School things, food and toys.

#include "tools/demobook/page_data.h"
#include "tools/demobook/props.h"

#include <QPainterPath>
#include <QtMath>

namespace norvel::demo {

namespace {

// Paints classroom objects in a box w wide and about 100 units high. drawSchoolThing picks the
// helper by prop.thing, supplies a fallback colour to those that take one, and returns false
// without painting for anything else. The helpers pencil, book and desk each serve two things
// through a flag, so a change to one of them touches both. Each helper builds its object from back
// to front, and what a desk or chair holds is added after the furniture.
void pencil(QPainter& p, qreal w, const QColor& c, bool crayon) {
    const QRectF shaft(w * 0.2, 22, w * 0.6, 76);
    outline(p, c);
    p.drawRect(shaft);
    QPainterPath tip;
    tip.moveTo(shaft.left(), shaft.top());
    tip.lineTo(w / 2, 2);
    tip.lineTo(shaft.right(), shaft.top());
    tip.closeSubpath();
    // A crayon's tip is a darker shade of its own colour, while a pencil shows bare wood, to which
    // the lead is added below.
    outline(p, crayon ? c.darker(120) : QColor(245, 215, 165));
    p.drawPath(tip);
    if (!crayon) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 50, 50));
        p.drawEllipse(QPointF(w / 2, 6), w * 0.08, 3);
        outline(p, kPink);
        // Covers the last 8 units of the shaft, which ends at 22 + 76 = 98.
        p.drawRect(QRectF(shaft.left(), 90, shaft.width(), 8));
    } else {
        p.setPen(QPen(c.darker(160), 2));
        p.drawLine(QPointF(shaft.left(), 40), QPointF(shaft.right(), 40));
        p.drawLine(QPointF(shaft.left(), 82), QPointF(shaft.right(), 82));
    }
}

void ruler(QPainter& p, qreal w, const QColor& c) {
    const QRectF body(w * 0.1, 2, w * 0.8, 96);
    outline(p, c);
    p.drawRect(body);
    p.setPen(QPen(c.darker(170), 1.2));
    // Starts at 1 and stops at 19 so that no mark falls on the ruler's ends. The marks are 96 / 20
    // = 4.8 apart, and each fifth one is twice as long: i = 5 gives a long mark at y = 26.
    for (int i = 1; i < 20; ++i) {
        const qreal y = body.top() + body.height() * i / 20;
        p.drawLine(QPointF(body.left(), y), QPointF(body.left() + w * (i % 5 ? 0.2 : 0.4), y));
    }
}

void book(QPainter& p, qreal w, const QColor& c, bool notebook) {
    const QRectF cover(w * 0.06, 4, w * 0.88, 94);
    outline(p, c);
    p.drawRoundedRect(cover, 4, 4);
    outline(p, c.darker(130));
    p.drawRect(QRectF(cover.left(), cover.top(), w * 0.12, cover.height()));
    if (notebook) {
        p.setPen(QPen(QColor(230, 230, 230), 3));
        for (int i = 0; i < 5; ++i) {
            // The rings run down the middle of the spine, which is 0.12 w wide, at y = 16, 33, 50,
            // 67 and 84.
            p.drawEllipse(QPointF(cover.left() + w * 0.06, 16 + 17 * i), 2.5, 2.5);
        }
    }
    outline(p, QColor(255, 250, 235));
    p.drawRoundedRect(QRectF(w * 0.3, 20, w * 0.5, 24), 3, 3);
    outline(p, kYellow);
    p.drawEllipse(QPointF(w * 0.55, 70), 9, 9);
}

void bag(QPainter& p, qreal w, const QColor& c) {
    p.setPen(QPen(c.darker(160), 5));
    p.setBrush(Qt::NoBrush);
    // Only the upper half of the ellipse is drawn, so the handle ends at y = 20, exactly where the
    // bag's body begins; the body is painted afterwards and covers the ends of the thick line.
    p.drawArc(QRectF(w * 0.3, 2, w * 0.4, 36), 0, 180 * 16);
    outline(p, c);
    p.drawRoundedRect(QRectF(w * 0.06, 20, w * 0.88, 78), 14, 14);
    outline(p, c.lighter(125));
    p.drawRoundedRect(QRectF(w * 0.22, 56, w * 0.56, 32), 8, 8);
    outline(p, kYellow);
    p.drawRect(QRectF(w * 0.46, 50, w * 0.08, 10));
}

void pen(QPainter& p, qreal w, const QColor& c) {
    outline(p, c);
    p.drawRoundedRect(QRectF(w * 0.2, 20, w * 0.6, 78), 4, 4);
    outline(p, QColor(200, 200, 210));
    QPainterPath nib;
    nib.moveTo(w * 0.2, 22);
    // The base of the nib at y = 22 lies 2 units inside the barrel, so no gap shows between them.
    nib.lineTo(w / 2, 2);
    nib.lineTo(w * 0.8, 22);
    nib.closeSubpath();
    p.drawPath(nib);
    outline(p, c.darker(140));
    p.drawRect(QRectF(w * 0.75, 30, w * 0.15, 30));
}

void eraser(QPainter& p, qreal w, const QColor& c) {
    outline(p, c);
    p.drawRoundedRect(QRectF(4, 40, w - 8, 56), 10, 10);
    outline(p, kBlue);
    p.drawRect(QRectF(w * 0.55, 40, w * 0.3, 56));
}

void pencilBox(QPainter& p, qreal w, const QColor& c) {
    outline(p, c.lighter(130));
    p.drawRoundedRect(QRectF(4, 10, w - 8, 40), 8, 8); // the open lid
    outline(p, c);
    p.drawRoundedRect(QRectF(4, 54, w - 8, 44), 8, 8);
    outline(p, kWhite);
    p.drawEllipse(QPointF(w * 0.5, 76), 8, 8);
}

void desk(QPainter& p, qreal w, bool chair) {
    const QColor wood(205, 150, 90);
    outline(p, wood);
    // A chair shares only the wood colour with the desk and leaves early, before the desk's top,
    // legs and drawer.
    if (chair) {
        p.drawRect(QRectF(w * 0.15, 4, 10, 60));
        p.drawRoundedRect(QRectF(w * 0.15, 50, w * 0.72, 10), 3, 3);
        p.drawRect(QRectF(w * 0.15, 58, 7, 40));
        p.drawRect(QRectF(w * 0.8, 58, 7, 40));
        return;
    }
    p.drawRoundedRect(QRectF(2, 40, w - 4, 12), 3, 3);
    p.drawRect(QRectF(8, 50, 9, 48));
    p.drawRect(QRectF(w - 17, 50, 9, 48));
    outline(p, wood.darker(115));
    p.drawRect(QRectF(w * 0.55, 52, w * 0.3, 20));
}

void blackboard(QPainter& p, qreal w) {
    outline(p, QColor(170, 120, 70), 4);
    p.drawRect(QRectF(3, 3, w - 6, 80));
    outline(p, QColor(40, 80, 60));
    p.drawRect(QRectF(10, 10, w - 20, 66));
    // chalk drawings: a sun and a house, no letters
    p.setPen(QPen(QColor(240, 240, 230), 2.2));
    // Without a brush the figures stay chalk lines with the board showing through.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(w * 0.28, 38), 12, 12);
    p.drawRect(QRectF(w * 0.56, 38, 30, 26));
    // The roof's peak is above the middle of the 30 wide wall, and its eaves stick out 4 units on
    // both sides.
    p.drawLine(QPointF(w * 0.56 - 4, 38), QPointF(w * 0.56 + 15, 22));
    p.drawLine(QPointF(w * 0.56 + 15, 22), QPointF(w * 0.56 + 34, 38));
    outline(p, QColor(170, 120, 70));
    p.drawRect(QRectF(w * 0.2, 83, 6, 15));
    p.drawRect(QRectF(w * 0.8 - 6, 83, 6, 15));
}

void door(QPainter& p, qreal w) {
    outline(p, QColor(160, 100, 55));
    p.drawRect(QRectF(3, 2, w - 6, 96));
    outline(p, QColor(180, 120, 70));
    p.drawRect(QRectF(9, 10, w - 18, 36));
    p.drawRect(QRectF(9, 52, w - 18, 38));
    outline(p, kYellow);
    p.drawEllipse(QPointF(w - 12, 52), 3, 3);
}

void window(QPainter& p, qreal w) {
    outline(p, QColor(250, 250, 250), 4);
    p.drawRect(QRectF(4, 4, w - 8, 80));
    // The gradient's points are in the painter's coordinates, not relative to the filled
    // rectangle, so 8 and 80 have to match the pane's top and bottom (8 + 72). Move one and the
    // other must follow.
    QLinearGradient sky(0, 8, 0, 80);
    sky.setColorAt(0, QColor(110, 180, 245));
    sky.setColorAt(1, QColor(190, 225, 255));
    p.fillRect(QRectF(8, 8, w - 16, 72), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(w * 0.7, 28), 10, 10);
    // The bars come after the sky and the sun so that they cross in front of both; y = 44 is the
    // middle of the frame, which spans 4 to 84.
    p.setPen(QPen(QColor(250, 250, 250), 4));
    p.drawLine(QPointF(w / 2, 6), QPointF(w / 2, 82));
    p.drawLine(QPointF(6, 44), QPointF(w - 6, 44));
    outline(p, QColor(200, 200, 210));
    p.drawRect(QRectF(0, 84, w, 10));
}

} // namespace

bool drawSchoolThing(QPainter& p, qreal w, const Prop& prop) {
    const QColor c = prop.colour;
    switch (prop.thing) {
    case Thing::Pencil:
        pencil(p, w, orDefault(c, kYellow), false);
        return true;
    case Thing::Crayon:
        pencil(p, w, orDefault(c, kRed), true);
        return true;
    case Thing::Ruler:
        ruler(p, w, orDefault(c, kYellow));
        return true;
    case Thing::Book:
        book(p, w, orDefault(c, kRed), false);
        return true;
    case Thing::Notebook:
        book(p, w, orDefault(c, kGreen), true);
        return true;
    case Thing::Bag:
        bag(p, w, orDefault(c, kRed));
        return true;
    case Thing::Pen:
        pen(p, w, orDefault(c, kBlue));
        return true;
    case Thing::Eraser:
        eraser(p, w, orDefault(c, kPink));
        return true;
    case Thing::PencilBox:
        pencilBox(p, w, orDefault(c, kBlue));
        return true;
    case Thing::Desk:
        desk(p, w, false);
        if (prop.holding) {
            // The point lies above the desktop, whose upper edge is at y = 40.
            drawHeld(p, prop.holds, QPointF(w / 2, 26), 26, orDefault(prop.second, kPink));
        }
        return true;
    case Thing::Chair:
        desk(p, w, true);
        if (prop.holding) {
            // On a chair the thing goes under the seat, not on it: the seat ends at y = 60 and the
            // point is at 82, between the legs.
            drawHeld(p, prop.holds, QPointF(w * 0.52, 82), 28, orDefault(prop.second, kRed));
        }
        return true;
    case Thing::Blackboard:
        blackboard(p, w);
        return true;
    case Thing::Door:
        door(p, w);
        return true;
    case Thing::Window:
        window(p, w);
        return true;
    default:
        // Tells the caller that the thing is not one of these, which differs from a thing drawn
        // with nothing in its hold.
        return false;
    }
}

} // namespace norvel::demo
