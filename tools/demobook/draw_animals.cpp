// SPDX-License-Identifier: GPL-3.0-or-later
// Animals stand side on, the head to the right, feet on the box's bottom edge.

#include "tools/demobook/page_data.h"
#include "tools/demobook/props.h"

#include <QPainterPath>

namespace norvel::demo {

namespace {

// Draws each animal from simple shapes in a box w wide and about 100 units high, with y growing
// downwards. drawAnimal chooses the function by the prop's thing and passes it a colour or that
// animal's default. Across, body positions mostly scale with w, while heights and facial details
// are fixed numbers. Many animals start from fourLegs, which returns the head's centre so that
// ears, eyes and nose can be placed around it. The painter's pen and brush are shared and stay as
// last set, so the order of calls decides both what covers what and how a shape is coloured.
void eye(QPainter& p, QPointF at, qreal r = 2.6) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 25));
    p.drawEllipse(at, r, r);
    p.setBrush(Qt::white);
    // The glint sits up and to the right: at the default radius of 2.6 it is 0.91 in radius and
    // shifted by 0.91 each way.
    p.drawEllipse(at + QPointF(r * 0.35, -r * 0.35), r * 0.35, r * 0.35);
}

// Four legs, a body and a head; returns the head's centre.
QPointF fourLegs(QPainter& p, qreal w, const QColor& fur, const QColor& legs, qreal headR) {
    const qreal bodyTop = 40;
    const QRectF body(w * 0.12, bodyTop, w * 0.62, 38);
    // The legs go first, from y 66 to 99, so that the body, which reaches down to 78, covers their
    // tops.
    outline(p, legs);
    for (qreal x : {0.2, 0.34, 0.54, 0.66}) {
        p.drawRoundedRect(QRectF(w * x - 4, 66, 8, 33), 3, 3);
    }
    outline(p, fur);
    p.drawEllipse(body);
    // The head overlaps the body's right end, which joins them without a neck: with w at 100 the
    // body ends at 74, and a head of radius 17 starts at 61.
    const QPointF head(w * 0.78, bodyTop + 4);
    p.drawEllipse(head, headR, headR * 0.92);
    return head;
}

void cat(QPainter& p, qreal w, const QColor& fur) {
    outline(p, fur);
    p.setBrush(Qt::NoBrush);
    // A factor under 100 makes darker() brighten instead, so the tail of a very dark cat is drawn
    // lighter than its fur and that of other cats darker.
    p.setPen(QPen(fur.darker(fur.lightness() < 60 ? 80 : 130), 6, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this one
    // starts at the top and bends down the left side.
    p.drawArc(QRectF(w * 0.0, 10, w * 0.3, 60), 90 * 16, 120 * 16); // tail
    const QPointF h = fourLegs(p, w, fur, fur, 17);
    outline(p, fur);
    // side mirrors the ear by changing the sign of the x offsets only; the heights are shared.
    for (int side : {-1, 1}) {
        QPainterPath ear;
        ear.moveTo(h + QPointF(side * 15, -6));
        ear.lineTo(h + QPointF(side * 12, -26));
        ear.lineTo(h + QPointF(side * 2, -14));
        ear.closeSubpath();
        p.drawPath(ear);
    }
    // On dark fur the eyes turn green and the whiskers pale, as the usual dark ones would hardly
    // show.
    const bool dark = fur.lightness() < 80;
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(120, 200, 90) : QColor(30, 30, 30));
    p.drawEllipse(h + QPointF(-6, -2), 3, 3.6);
    p.drawEllipse(h + QPointF(6, -2), 3, 3.6);
    p.setPen(QPen(dark ? QColor(220, 220, 220) : QColor(70, 50, 40), 1.2));
    // Three whiskers a side fan out to heights 0, 4 and 8; they reach 22 from the centre, 5 beyond
    // the head's edge.
    for (int k = -1; k <= 1; ++k) {
        p.drawLine(h + QPointF(4, 6), h + QPointF(22, 4 + 4 * k));
        p.drawLine(h + QPointF(-4, 6), h + QPointF(-22, 4 + 4 * k));
    }
}

void dog(QPainter& p, qreal w, const QColor& fur) {
    p.setPen(QPen(fur.darker(140), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.14, 50), QPointF(w * 0.04, 30)); // tail
    const QPointF h = fourLegs(p, w, fur, fur, 17);
    // The ears are drawn over the head and hang to 19 below its centre, just past the chin.
    outline(p, fur.darker(125));
    p.drawEllipse(h + QPointF(-14, 6), 6, 13);
    p.drawEllipse(h + QPointF(14, 6), 6, 13);
    eye(p, h + QPointF(-6, -3));
    eye(p, h + QPointF(6, -3));
    // eye has left the pen off, so the nose is filled without an outline.
    p.setBrush(QColor(40, 25, 20));
    p.drawEllipse(h + QPointF(0, 7), 4, 3);
}

// Takes no colour, as the black and white are fixed; separate body and leg colours in fourLegs
// exist for such an animal.
void panda(QPainter& p, qreal w) {
    const QColor black(30, 30, 35);
    outline(p, black);
    const QPointF h = fourLegs(p, w, kWhite, black, 19);
    p.setBrush(black);
    p.drawEllipse(h + QPointF(-14, -16), 6, 6);
    p.drawEllipse(h + QPointF(14, -16), 6, 6);
    p.setPen(Qt::NoPen);
    p.drawEllipse(h + QPointF(-7, -2), 5, 6);
    p.drawEllipse(h + QPointF(7, -2), 5, 6);
    // The white dots must follow the dark patches, which would otherwise cover them.
    p.setBrush(Qt::white);
    p.drawEllipse(h + QPointF(-7, -3), 1.8, 1.8);
    p.drawEllipse(h + QPointF(7, -3), 1.8, 1.8);
    p.setBrush(black);
    p.drawEllipse(h + QPointF(0, 7), 3.5, 2.5);
}

void tiger(QPainter& p, qreal w, const QColor& fur) {
    const QPointF h = fourLegs(p, w, fur, fur, 17);
    p.setPen(QPen(QColor(40, 25, 20), 3, Qt::SolidLine, Qt::RoundCap));
    // The stripes need the finished body beneath them; they start near the line of the back and
    // lean towards the head.
    for (qreal x : {0.25, 0.37, 0.49, 0.61}) {
        p.drawLine(QPointF(w * x, 42), QPointF(w * x + 4, 56));
    }
    // The fur's outline and fill are set again here, or the ears would be edged with the thick
    // stripe pen.
    outline(p, fur);
    p.drawEllipse(h + QPointF(-12, -14), 5, 5);
    p.drawEllipse(h + QPointF(12, -14), 5, 5);
    eye(p, h + QPointF(-6, -3));
    eye(p, h + QPointF(6, -3));
    p.setPen(QPen(QColor(40, 25, 20), 2));
    p.drawLine(h + QPointF(0, -16), h + QPointF(0, -9));
}

// The coat is fixed too: a white body from fourLegs, with dark patches laid on top and a muzzle
// over the lower head.
void cow(QPainter& p, qreal w) {
    const QPointF h = fourLegs(p, w, kWhite, kWhite, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 35, 35));
    p.drawEllipse(QPointF(w * 0.3, 52), 9, 7);
    p.drawEllipse(QPointF(w * 0.52, 60), 7, 6);
    p.setBrush(QColor(245, 190, 170));
    p.drawEllipse(h + QPointF(0, 8), 10, 6);
    p.setPen(QPen(QColor(200, 180, 120), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(h + QPointF(-8, -12), h + QPointF(-13, -20));
    p.drawLine(h + QPointF(8, -12), h + QPointF(13, -20));
    eye(p, h + QPointF(-5, -3));
    eye(p, h + QPointF(5, -3));
}

void pig(QPainter& p, qreal w, const QColor& skin) {
    p.setPen(QPen(skin.darker(140), 2.5));
    p.setBrush(Qt::NoBrush);
    // The arc turns 300 of 360 degrees, and the gap left at the lower right makes it read as a
    // curl.
    p.drawArc(QRectF(w * 0.04, 40, 12, 12), 0, 300 * 16); // curly tail
    const QPointF h = fourLegs(p, w, skin, skin, 16);
    outline(p, skin.darker(115));
    // The snout sits 6 to the right of the head's centre, turning the face the way the pig is
    // heading.
    p.drawEllipse(h + QPointF(6, 6), 7, 5);
    p.setBrush(skin.darker(170));
    p.drawEllipse(h + QPointF(4, 6), 1.4, 1.6);
    p.drawEllipse(h + QPointF(8, 6), 1.4, 1.6);
    eye(p, h + QPointF(-5, -4));
    eye(p, h + QPointF(5, -5));
}

// Built without fourLegs, because the body is a cluster of wool instead of one oval; the legs
// still come first so that the wool hides their tops.
void sheep(QPainter& p, qreal w) {
    const QColor face(70, 60, 60);
    outline(p, face);
    for (qreal x : {0.24, 0.36, 0.54, 0.64}) {
        p.drawRect(QRectF(w * x - 3, 70, 6, 29));
    }
    outline(p, QColor(248, 248, 240));
    for (int i = 0; i < 6; ++i) { // wool
        // Odd puffs sit at y 48 and even ones at 60. With w at 100, neighbours are about 16 apart
        // and 24 across, so they merge without holes.
        p.drawEllipse(QPointF(w * (0.2 + 0.1 * i), i % 2 ? 48 : 60), 12, 12);
    }
    outline(p, face);
    const QPointF h(w * 0.82, 46);
    p.drawEllipse(h, 10, 12);
    eye(p, h + QPointF(3, -3), 2);
}

void elephant(QPainter& p, qreal w, const QColor& skin) {
    const QPointF h = fourLegs(p, w, skin, skin, 18);
    outline(p, skin.darker(110));
    p.drawEllipse(h + QPointF(-12, 2), 10, 15); // ear
    p.setPen(QPen(skin.darker(170), 9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(h + QPointF(12, 6), h + QPointF(16, 40)); // trunk
    // The trunk is the same line drawn twice: the narrower skin-coloured stroke leaves 1.25 of the
    // dark one showing on each side as an outline.
    p.setPen(QPen(skin, 6.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(h + QPointF(12, 6), h + QPointF(16, 40));
    eye(p, h + QPointF(4, -4));
}

// Has its own low body, from y 55 to 97, since the legs of fourLegs would make it stand as tall as
// the others.
void mouse(QPainter& p, qreal w, const QColor& fur) {
    p.setPen(QPen(QColor(230, 150, 160), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.1, 80), QPointF(w * 0.02, 60));
    outline(p, fur);
    p.drawEllipse(QRectF(w * 0.1, 55, w * 0.6, 42));
    const QPointF h(w * 0.76, 70);
    p.drawEllipse(h, 15, 13);
    outline(p, QColor(240, 180, 190));
    p.drawEllipse(h + QPointF(-6, -15), 8, 8);
    eye(p, h + QPointF(5, -2));
    p.setBrush(QColor(230, 110, 130));
    p.drawEllipse(h + QPointF(15, 2), 3, 3);
}

void upright(QPainter& p, qreal w, const QColor& fur, bool longEars, bool roundEars) {
    // A rabbit, a bear or a monkey sitting up: body, head, arms, feet.
    const qreal cx = w / 2;
    outline(p, fur);
    p.drawEllipse(QPointF(cx, 72), w * 0.36, 27);
    p.drawEllipse(QPointF(cx - w * 0.22, 96), 10, 5);
    p.drawEllipse(QPointF(cx + w * 0.22, 96), 10, 5);
    // Long ears need the top 34 units, so the head moves down from 30 to 42; the face is placed
    // from h and follows it.
    const QPointF h(cx, longEars ? 42 : 30);
    if (longEars) {
        p.drawEllipse(QRectF(cx - 14, 0, 10, 34));
        p.drawEllipse(QRectF(cx + 4, 0, 10, 34));
    }
    if (roundEars) {
        p.drawEllipse(h + QPointF(-16, -14), 8, 8);
        p.drawEllipse(h + QPointF(16, -14), 8, 8);
    }
    // Drawn after the ears, so the head covers their lower ends.
    p.drawEllipse(h, 20, 18);
    outline(p, fur.lighter(130));
    p.drawEllipse(QPointF(cx, 76), w * 0.2, 16);
    p.drawEllipse(h + QPointF(0, 6), 9, 7);
    eye(p, h + QPointF(-7, -4));
    eye(p, h + QPointF(7, -4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 30, 30));
    p.drawEllipse(h + QPointF(0, 4), 3, 2.2);
}

void bird(QPainter& p, qreal w, const QColor& feathers) {
    outline(p, feathers);
    const QPointF c(w * 0.45, 55);
    p.drawEllipse(c, w * 0.3, 28);
    p.drawEllipse(c + QPointF(w * 0.3, -22), 17, 17);
    outline(p, QColor(250, 170, 30));
    QPainterPath beak;
    // The beak starts 15 from the head's centre, inside its radius of 17, so no gap shows between
    // them.
    beak.moveTo(c + QPointF(w * 0.3 + 15, -26));
    beak.lineTo(c + QPointF(w * 0.3 + 28, -20));
    beak.lineTo(c + QPointF(w * 0.3 + 15, -15));
    beak.closeSubpath();
    p.drawPath(beak);
    eye(p, c + QPointF(w * 0.3 + 4, -25));
    outline(p, feathers.darker(125));
    // A half turn from 180 degrees runs through the bottom, giving a wing with a flat upper edge
    // and a rounded lower one.
    p.drawChord(QRectF(c.x() - w * 0.22, c.y() - 20, w * 0.36, 34), 180 * 16, 180 * 16);
}

void duck(QPainter& p, qreal w, const QColor& feathers) {
    // Legs and feet come before the body, whose lower edge then hides where the legs begin.
    outline(p, QColor(250, 150, 30));
    p.drawRect(QRectF(w * 0.4, 82, 4, 14));
    p.drawRect(QRectF(w * 0.55, 82, 4, 14));
    p.drawEllipse(QPointF(w * 0.4, 97), 7, 3);
    p.drawEllipse(QPointF(w * 0.55, 97), 7, 3);
    outline(p, feathers);
    p.drawEllipse(QRectF(w * 0.08, 50, w * 0.66, 36));
    const QPointF h(w * 0.72, 36);
    p.drawEllipse(h, 16, 16);
    outline(p, QColor(250, 150, 30));
    p.drawEllipse(h + QPointF(17, 4), 10, 5);
    eye(p, h + QPointF(4, -4));
}

void fish(QPainter& p, qreal w, const QColor& scales) {
    outline(p, QColor(120, 190, 240));
    p.drawRoundedRect(QRectF(2, 30, w - 4, 68), 18, 18); // the water it swims in
    outline(p, scales);
    QPainterPath tail;
    tail.moveTo(w * 0.28, 64);
    tail.lineTo(w * 0.1, 48);
    tail.lineTo(w * 0.1, 80);
    tail.closeSubpath();
    p.drawPath(tail);
    // The body begins at 0.24 of the width and the tail's point lies at 0.28, so drawing the body
    // second hides the join.
    p.drawEllipse(QRectF(w * 0.24, 48, w * 0.52, 32));
    eye(p, QPointF(w * 0.66, 60));
}

} // namespace

// Returns false, with nothing drawn, for a thing that is not one of these animals; true means the
// picture is done.
bool drawAnimal(QPainter& p, qreal w, const Prop& prop) {
    const QColor c = prop.colour;
    switch (prop.thing) {
    case Thing::Cat:
        cat(p, w, orDefault(c, kOrange));
        return true;
    case Thing::Dog:
        dog(p, w, orDefault(c, kBrown));
        return true;
    case Thing::Panda:
        panda(p, w);
        return true;
    case Thing::Tiger:
        tiger(p, w, orDefault(c, kOrange));
        return true;
    case Thing::Cow:
        cow(p, w);
        return true;
    case Thing::Pig:
        pig(p, w, orDefault(c, kPink));
        return true;
    case Thing::Sheep:
        sheep(p, w);
        return true;
    case Thing::Elephant:
        elephant(p, w, orDefault(c, kGrey));
        return true;
    case Thing::Mouse:
        mouse(p, w, orDefault(c, kGrey));
        return true;
    case Thing::Rabbit:
        upright(p, w, orDefault(c, kWhite), true, false);
        return true;
    case Thing::Bear:
        upright(p, w, orDefault(c, kBrown), false, true);
        return true;
    case Thing::Monkey:
        upright(p, w, orDefault(c, kBrown), false, true);
        // The monkey is the bear's figure plus a tail, in a darker shade so that it stands out
        // where it crosses the body.
        p.setPen(QPen(orDefault(c, kBrown).darker(130), 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(w * 0.7, 40, w * 0.28, 40), 270 * 16, 260 * 16); // curly tail
        return true;
    case Thing::Bird:
        bird(p, w, orDefault(c, kBlue));
        return true;
    case Thing::Duck:
        duck(p, w, orDefault(c, kYellow));
        return true;
    case Thing::Fish:
        fish(p, w, orDefault(c, kOrange));
        return true;
    default:
        return false;
    }
}

} // namespace norvel::demo
