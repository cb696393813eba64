/*
 * Paints a child, an animal's face and a bird straight onto the caller's painter, and hands out
 * colours from a shared palette. Each figure is placed by one point and scaled by one length, and
 * is built up from back to front, so the order of the drawing calls decides what hides what. The
 * figures set pen and brush as they go and do not put them back, so a caller has to set its own
 * before drawing anything else.
 */
#include "tools/demobook/figures.h"

#include <QPainterPath>

namespace norvel::demo {

namespace {

// paletteColour wraps by a literal 8, so the number of entries here and that literal must change
// together.
const QColor kPalette[] = {
    QColor(235, 80, 70),  QColor(250, 160, 40), QColor(250, 210, 50),  QColor(90, 180, 80),
    QColor(60, 140, 230), QColor(150, 90, 200), QColor(240, 120, 170), QColor(60, 190, 190),
};

} // namespace

// In C++ the remainder keeps the sign of the dividend, so 8 is added before a second remainder.
// For i = 11 the index is 3; for i = -3 it is -3 + 8 = 5.
QColor paletteColour(int i) {
    return kPalette[((i % 8) + 8) % 8];
}

// All proportions hang from the foot point upwards. For a height of 100 the hem is 28 up, the neck
// 62, the head's centre 78 and its top 94, so the figure stays a little below the full height.
void drawChild(QPainter& p, QPointF foot, qreal height, const QColor& shirt, bool girl,
               bool waving) {
    const qreal head = height * 0.16;
    const QPointF neck(foot.x(), foot.y() - height * 0.62);
    const QPointF centre(neck.x(), neck.y() - head);
    // This pen serves both legs and arms, and its width grows with the figure.
    p.setPen(QPen(QColor(90, 60, 40), height * 0.025, Qt::SolidLine, Qt::RoundCap));
    // legs
    p.drawLine(QPointF(foot.x() - height * 0.06, foot.y() - height * 0.3),
               QPointF(foot.x() - height * 0.08, foot.y()));
    p.drawLine(QPointF(foot.x() + height * 0.06, foot.y() - height * 0.3),
               QPointF(foot.x() + height * 0.08, foot.y()));
    // arms
    const QPointF shoulder(neck.x(), neck.y() + height * 0.06);
    p.drawLine(shoulder, shoulder + QPointF(-height * 0.2, height * 0.2));
    // Waving lifts the right arm alone; the left one hangs down in both cases.
    p.drawLine(shoulder, waving ? shoulder + QPointF(height * 0.22, -height * 0.16)
                                : shoulder + QPointF(height * 0.2, height * 0.2));
    // body: a dress or a shirt
    QPainterPath body;
    // Half the width of the hem. The hem sits at 0.28 of the height, just below the leg tops at
    // 0.3, so the body painted over them hides where the legs begin.
    const qreal w = girl ? height * 0.2 : height * 0.14;
    body.moveTo(neck + QPointF(-height * 0.1, 0));
    body.lineTo(neck + QPointF(height * 0.1, 0));
    body.lineTo(QPointF(foot.x() + w, foot.y() - height * 0.28));
    body.lineTo(QPointF(foot.x() - w, foot.y() - height * 0.28));
    body.closeSubpath();
    p.setPen(QPen(shirt.darker(140), 2));
    p.setBrush(shirt);
    p.drawPath(body);
    // head
    p.setPen(QPen(QColor(200, 140, 100), 2));
    p.setBrush(QColor(255, 220, 185));
    p.drawEllipse(centre, head, head);
    p.setPen(Qt::NoPen);
    p.setBrush(girl ? QColor(120, 60, 20) : QColor(60, 40, 20));
    // The box is 1.6 head radii tall, which puts the flat edge of the hair 0.2 radii above the
    // centre of the face, clear of the eyes.
    p.drawChord(QRectF(centre.x() - head, centre.y() - head, head * 2, head * 1.6), 0, 180 * 16);
    if (girl) {
        // The bunches reuse the hair brush, so they have to be drawn before the brush changes for
        // the eyes.
        p.drawEllipse(centre + QPointF(-head * 1.05, head * 0.1), head * 0.3, head * 0.5);
        p.drawEllipse(centre + QPointF(head * 1.05, head * 0.1), head * 0.3, head * 0.5);
    }
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(centre + QPointF(-head * 0.35, head * 0.1), head * 0.1, head * 0.12);
    p.drawEllipse(centre + QPointF(head * 0.35, head * 0.1), head * 0.1, head * 0.12);
    p.setPen(QPen(QColor(200, 60, 60), head * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - head * 0.4, centre.y() - head * 0.1, head * 0.8, head * 0.6),
              200 * 16, 140 * 16);
}

// Ears come first so that the head covers their inner parts, then patches, eyes, nose, mouth and
// whiskers. A kind outside 0 to 2 gets the pale fur and black ears but no eye patches.
void drawAnimalFace(QPainter& p, QPointF c, qreal r, int kind, int variant) {
    const QColor fur = kind == 0   ? QColor(250, 170, 70)
                       : kind == 1 ? QColor(190, 140, 90)
                                   : QColor(245, 245, 245);
    p.setPen(QPen(fur.darker(160), 3));
    p.setBrush(fur);
    if (kind == 0) { // cat: pointed ears
        // Multiplying x by side mirrors the same three points to the left and right ear.
        for (int side : {-1, 1}) {
            QPainterPath ear;
            ear.moveTo(c + QPointF(side * r * 0.9, -r * 0.3));
            ear.lineTo(c + QPointF(side * r * 0.75, -r * 1.25));
            ear.lineTo(c + QPointF(side * r * 0.2, -r * 0.85));
            ear.closeSubpath();
            p.drawPath(ear);
        }
    } else if (kind == 1) { // dog: floppy ears
        p.setBrush(fur.darker(130));
        p.drawEllipse(c + QPointF(-r * 0.95, 0), r * 0.3, r * 0.6);
        p.drawEllipse(c + QPointF(r * 0.95, 0), r * 0.3, r * 0.6);
        // The head is filled next with whatever brush is set, so the fur colour has to be put back
        // after the ears.
        p.setBrush(fur);
    } else { // panda: black round ears and eye patches
        p.setBrush(QColor(30, 30, 30));
        p.drawEllipse(c + QPointF(-r * 0.75, -r * 0.75), r * 0.3, r * 0.3);
        p.drawEllipse(c + QPointF(r * 0.75, -r * 0.75), r * 0.3, r * 0.3);
        p.setBrush(fur);
    }
    p.drawEllipse(c, r, r * 0.9);
    if (kind == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        // The patches share their centres with the eyes drawn after them, and the eyes turn white
        // for this kind to show up on the black.
        p.drawEllipse(c + QPointF(-r * 0.38, -r * 0.1), r * 0.25, r * 0.3);
        p.drawEllipse(c + QPointF(r * 0.38, -r * 0.1), r * 0.25, r * 0.3);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kind == 2 ? Qt::white : QColor(30, 30, 30));
    p.drawEllipse(c + QPointF(-r * 0.38, -r * 0.1), r * 0.1, r * 0.12);
    p.drawEllipse(c + QPointF(r * 0.38, -r * 0.1), r * 0.1, r * 0.12);
    p.setBrush(QColor(60, 30, 30));
    p.drawEllipse(c + QPointF(0, r * 0.2), r * 0.12, r * 0.08);
    p.setPen(QPen(QColor(60, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Two small arcs meet at c.x under the nose and form the double curve of the muzzle.
    p.drawArc(QRectF(c.x() - r * 0.3, c.y() + r * 0.1, r * 0.3, r * 0.3), 200 * 16, 140 * 16);
    p.drawArc(QRectF(c.x(), c.y() + r * 0.1, r * 0.3, r * 0.3), 200 * 16, 140 * 16);
    if (kind == 0) {
        for (int side : {-1, 1}) {
            // Three whiskers on each side fan out from one point: k = -1, 0 and 1 end at 0, 0.15r
            // and 0.3r below the centre. They are drawn with the mouth's pen.
            for (int k = -1; k <= 1; ++k) {
                p.drawLine(c + QPointF(side * r * 0.3, r * 0.25),
                           c + QPointF(side * r * 1.1, r * (0.15 + 0.15 * k)));
            }
        }
    }
    (void)variant;
}

// The bird faces right and is not centred on c: the body reaches r to the left, while the beak
// reaches 1.7r to the right.
void drawBird(QPainter& p, QPointF c, qreal r, const QColor& colour) {
    p.setPen(QPen(colour.darker(150), 2));
    p.setBrush(colour);
    p.drawEllipse(c, r, r * 0.8);
    p.drawEllipse(c + QPointF(r * 0.8, -r * 0.6), r * 0.5, r * 0.5);
    p.setBrush(QColor(250, 170, 30));
    QPainterPath beak;
    beak.moveTo(c + QPointF(r * 1.25, -r * 0.7));
    beak.lineTo(c + QPointF(r * 1.7, -r * 0.55));
    beak.lineTo(c + QPointF(r * 1.25, -r * 0.4));
    beak.closeSubpath();
    p.drawPath(beak);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(c + QPointF(r * 0.95, -r * 0.7), r * 0.08, r * 0.08);
    p.setBrush(colour.darker(120));
    // The lower half of the ellipse, in a darker shade, lies over the body as a folded wing.
    p.drawChord(QRectF(c.x() - r * 0.7, c.y() - r * 0.5, r * 1.2, r * 0.9), 180 * 16, 180 * 16);
}

} // namespace norvel::demo
