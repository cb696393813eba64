// SPDX-License-Identifier: GPL-3.0-or-later
// People stand in their box facing the reader: the head at the top, the feet
// on its bottom edge.

#include "tools/demobook/page_data.h"
#include "tools/demobook/props.h"

#include <QPainterPath>

namespace norvel::demo {

namespace {

// Draws a person from a few traits: lookOf turns a Thing into a Look, drawPerson derives the
// heights of neck and hip from the head's radius, and drawFace paints the head. A baby goes
// through drawBaby instead, which builds its own Look and shares drawFace. Painting runs from back
// to front (legs, arms, body, face, held thing), so moving a step changes what hides what. For a
// thing that is no person drawPerson returns false before it paints.
struct Look {
    // lookOf and drawBaby fill these fields by position, with five bools in a row, so swapping two
    // of them would still compile and quietly change how people look.
    QColor hair;
    bool longHair = false;
    bool dress = false;
    bool glasses = false;
    bool bun = false;
    bool coat = false; // a doctor's white coat
    qreal head = 12;   // radius; children have larger heads
};

Look lookOf(Thing thing) {
    const QColor dark(60, 40, 25);
    const QColor auburn(130, 60, 25);
    const QColor grey(185, 185, 190);
    switch (thing) {
    case Thing::Boy:
        return {dark, false, false, false, false, false, 15};
    case Thing::Girl:
        return {auburn, true, true, false, false, false, 15};
    case Thing::Teacher:
        return {auburn, false, true, true, true, false, 12};
    case Thing::Man:
        return {dark, false, false, false, false, false, 12};
    case Thing::Woman:
        return {dark, true, true, false, false, false, 12};
    case Thing::Grandpa:
        return {grey, false, false, true, false, false, 12};
    case Thing::Grandma:
        return {grey, false, true, true, true, false, 12};
    case Thing::Doctor:
        return {dark, false, false, false, false, true, 12};
    // A new person needs a case here and a place in drawPerson's list; with the list alone it
    // would get this plain dark-haired look.
    default:
        return {dark, false, false, false, false, false, 12};
    }
}

void drawFace(QPainter& p, QPointF c, qreal r, const Look& look) {
    outline(p, QColor(255, 218, 182));
    // Long hair lies behind the head, so it is painted first, and the skin pen and brush are then
    // set again for the face.
    if (look.longHair) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.hair);
        p.drawRoundedRect(QRectF(c.x() - r * 1.15, c.y() - r * 0.6, r * 2.3, r * 2.0), r * 0.5,
                          r * 0.5);
        outline(p, QColor(255, 218, 182));
    }
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(look.hair);
    // The upper half of an ellipse, cut flat at 0.4 r above the face's centre. For r = 15 the
    // fringe ends 6 above the centre and the eyes sit 1.5 below it.
    p.drawChord(QRectF(c.x() - r, c.y() - r * 1.05, r * 2, r * 1.3), 0, 180 * 16);
    if (look.bun) {
        p.drawEllipse(c + QPointF(0, -r * 1.1), r * 0.45, r * 0.4);
    }
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(c + QPointF(-r * 0.38, r * 0.1), r * 0.12, r * 0.14);
    p.drawEllipse(c + QPointF(r * 0.38, r * 0.1), r * 0.12, r * 0.14);
    if (look.glasses) {
        p.setPen(QPen(QColor(60, 60, 70), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c + QPointF(-r * 0.38, r * 0.1), r * 0.3, r * 0.26);
        p.drawEllipse(c + QPointF(r * 0.38, r * 0.1), r * 0.3, r * 0.26);
    }
    p.setPen(QPen(QColor(200, 70, 70), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, anticlockwise from the right: 200 to 340 degrees
    // passes through the bottom, which makes a smile.
    p.drawArc(QRectF(c.x() - r * 0.4, c.y() + r * 0.05, r * 0.8, r * 0.6), 200 * 16, 140 * 16);
}

void drawBaby(QPainter& p, qreal w, const Prop& prop) {
    // Sitting: a round body and a big head.
    const qreal cx = w / 2;
    outline(p, orDefault(prop.colour, kBlue));
    p.drawEllipse(QPointF(cx, 76), w * 0.3, 22);
    outline(p, QColor(255, 218, 182));
    p.drawEllipse(QPointF(cx - w * 0.28, 94), 9, 5);
    p.drawEllipse(QPointF(cx + w * 0.28, 94), 9, 5);
    // The face reaches y = 58 and the body starts at 54, so the chin overlaps it and no neck is
    // needed. drawFace takes its size from the radius argument, not from the Look's head.
    drawFace(p, QPointF(cx, 32), 26,
             Look{QColor(150, 100, 50), false, false, false, false, false, 26});
}

} // namespace

bool drawPerson(QPainter& p, qreal w, const Prop& prop) {
    const Thing t = prop.thing;
    if (t == Thing::Baby) {
        drawBaby(p, w, prop);
        return true;
    }
    if (t != Thing::Boy && t != Thing::Girl && t != Thing::Teacher && t != Thing::Man &&
        t != Thing::Woman && t != Thing::Grandpa && t != Thing::Grandma && t != Thing::Doctor) {
        return false;
    }
    const Look look = lookOf(t);
    const qreal cx = w / 2;
    const qreal r = look.head;
    const QPointF head(cx, r + 2);
    const qreal neck = 2 * r + 3;
    // The hip lies 45% of the way from neck to feet. A grown-up's radius of 12 gives neck 27 and
    // hip about 60; a child's 15 gives 33 and about 63, hence shorter legs.
    const qreal hip = neck + (100 - neck) * 0.45;
    // legs
    p.setPen(QPen(QColor(70, 55, 50), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - 6, hip), QPointF(cx - 8, 96));
    p.drawLine(QPointF(cx + 6, hip), QPointF(cx + 8, 96));
    // arms
    const QPointF shoulder(cx, neck + 5);
    const QPointF leftHand(cx - w * 0.38, hip);
    const QPointF rightHand =
        prop.waving ? QPointF(cx + w * 0.4, neck - 8) : QPointF(cx + w * 0.38, hip);
    p.setPen(QPen(QColor(255, 205, 165), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(shoulder, leftHand);
    p.drawLine(shoulder, rightHand);
    // body: a dress, a shirt or a white coat
    const QColor shirt = look.coat ? kWhite : orDefault(prop.colour, kBlue);
    QPainterPath body;
    // The hem falls below the hip in both cases, so the body painted over the legs hides their
    // upper ends.
    const qreal hem = look.dress ? hip + 10 : hip + 2;
    const qreal flare = look.dress ? 17 : 11;
    body.moveTo(cx - 9, neck);
    body.lineTo(cx + 9, neck);
    body.lineTo(cx + flare, hem);
    body.lineTo(cx - flare, hem);
    body.closeSubpath();
    outline(p, shirt);
    p.drawPath(body);
    if (look.coat) { // a stethoscope
        p.setPen(QPen(QColor(60, 60, 70), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(cx - 6, neck, 12, 18), 180 * 16, 180 * 16);
        p.setBrush(QColor(60, 60, 70));
        p.drawEllipse(QPointF(cx, neck + 18), 2.2, 2.2);
    }
    drawFace(p, head, r, look);
    if (prop.holding) {
        // Placed from rightHand, so a held thing follows the arm up when the person waves.
        drawHeld(p, prop.holds, rightHand + QPointF(-5, -4), 22,
                 orDefault(prop.second, prop.holds == Thing::Book ? kRed : kYellow));
    }
    return true;
}

} // namespace norvel::demo
