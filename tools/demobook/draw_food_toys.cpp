// SPDX-License-Identifier: GPL-3.0-or-later
// Food and toys.

#include "tools/demobook/page_data.h"
#include "tools/demobook/props.h"

#include <QPainterPath>
#include <QtMath>

namespace norvel::demo {

namespace {

// Draws food and toys in a box w wide and about 100 units high, each built up from back to front.
// drawFoodOrToy picks the function by the prop's thing, supplies a default colour and returns
// whether it knew the thing. Most need only a colour; the cake and the counter also use the prop's
// count, and the kite its second colour. Later shapes cover the joins of earlier ones, and the pen
// and brush carry over between calls, so steps cannot be swapped freely.
void leaf(QPainter& p, QPointF at) {
    outline(p, kGreen);
    p.drawEllipse(at, 8, 4);
}

void apple(QPainter& p, qreal w, const QColor& c) {
    outline(p, c);
    // Two ovals overlapping from 0.32 to 0.68 of the width make the apple's broad, lobed outline.
    p.drawEllipse(QPointF(w * 0.38, 60), w * 0.3, 36);
    p.drawEllipse(QPointF(w * 0.62, 60), w * 0.3, 36);
    p.setPen(QPen(kBrown, 3));
    p.drawLine(QPointF(w / 2, 26), QPointF(w / 2 + 2, 10));
    leaf(p, QPointF(w / 2 + 10, 14));
}

void banana(QPainter& p, qreal w, const QColor& c) {
    QPainterPath shape;
    shape.moveTo(w * 0.08, 40);
    // A curve is only pulled towards its control point: halfway along, the lower edge is at y 72.5
    // and the upper at 55.5, so the fruit is 17 thick there.
    shape.quadTo(w * 0.5, 110, w * 0.92, 30);
    shape.quadTo(w * 0.5, 76, w * 0.08, 40);
    outline(p, c);
    p.drawPath(shape);
    outline(p, kBrown);
    p.drawRect(QRectF(w * 0.9, 24, 6, 9));
}

void grapes(QPainter& p, qreal w, const QColor& c) {
    outline(p, c);
    const int rows[] = {4, 3, 2, 1};
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; i < rows[r]; ++i) {
            // Centres each row on the stem: four grapes sit at -25.5, -8.5, 8.5 and 25.5 from the
            // middle. Dividing by 2.0 keeps the halves that whole numbers would lose.
            const qreal x = w / 2 + (i - (rows[r] - 1) / 2.0) * 17;
            p.drawEllipse(QPointF(x, 30 + r * 17), 9, 9);
        }
    }
    p.setPen(QPen(kBrown, 3));
    p.drawLine(QPointF(w / 2, 20), QPointF(w / 2, 4));
    leaf(p, QPointF(w / 2 + 10, 10));
}

void orange(QPainter& p, qreal w, const QColor& c) {
    outline(p, c);
    p.drawEllipse(QPointF(w / 2, 58), 38, 38);
    // The highlight has no pen, so it blends into the skin instead of looking like a spot.
    p.setPen(Qt::NoPen);
    p.setBrush(c.lighter(120));
    p.drawEllipse(QPointF(w / 2 - 12, 46), 8, 6);
    leaf(p, QPointF(w / 2 + 8, 18));
}

void cake(QPainter& p, qreal w, const QColor& c, int candles) {
    outline(p, QColor(250, 240, 220));
    p.drawRoundedRect(QRectF(w * 0.08, 50, w * 0.84, 46), 6, 6);
    outline(p, c);
    p.drawRoundedRect(QRectF(w * 0.08, 44, w * 0.84, 18), 6, 6);
    outline(p, kRed);
    p.drawEllipse(QPointF(w * 0.3, 76), 4, 4);
    p.drawEllipse(QPointF(w * 0.7, 76), 4, 4);
    for (int i = 0; i < candles; ++i) {
        // Each candle stands in the middle of an equal share of the top: with w at 100, four stand
        // at 23, 41, 59 and 77. With a count of 0 the loop never runs, so nothing is divided by
        // zero.
        const qreal x = w * 0.14 + (w * 0.72) * (i + 0.5) / candles;
        outline(p, i % 2 ? kBlue : kPink, 1);
        p.drawRect(QRectF(x - 2.5, 22, 5, 22));
        outline(p, kOrange, 1);
        p.drawEllipse(QPointF(x, 16), 3, 5);
    }
}

void cupcake(QPainter& p, qreal w, const QColor& c) {
    outline(p, kBlue.lighter(130));
    QPainterPath cup;
    cup.moveTo(w * 0.12, 52);
    cup.lineTo(w * 0.88, 52);
    cup.lineTo(w * 0.76, 98);
    cup.lineTo(w * 0.24, 98);
    cup.closeSubpath();
    p.drawPath(cup);
    outline(p, c);
    // The icing is wider than the paper cup and drawn after it, which hides the cup's straight
    // rim.
    p.drawEllipse(QPointF(w / 2, 44), w * 0.42, 20);
    outline(p, kRed);
    p.drawEllipse(QPointF(w / 2, 20), 8, 8);
}

void sweet(QPainter& p, qreal w, const QColor& c) {
    outline(p, c.lighter(120));
    // The wrapper's two ends mirror each other; their points lie 20 from the middle, under the
    // sweet's oval of radius 24, drawn last.
    for (int side : {-1, 1}) {
        QPainterPath end;
        end.moveTo(w / 2 + side * 20, 60);
        end.lineTo(w / 2 + side * w * 0.46, 42);
        end.lineTo(w / 2 + side * w * 0.46, 78);
        end.closeSubpath();
        p.drawPath(end);
    }
    outline(p, c);
    p.drawEllipse(QPointF(w / 2, 60), 24, 20);
}

void balloon(QPainter& p, qreal w, const QColor& c) {
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    // The string starts at y 60, inside the balloon that is painted over it next, so the two meet
    // without a gap.
    p.drawLine(QPointF(w / 2, 60), QPointF(w / 2 - 3, 98));
    outline(p, c);
    p.drawEllipse(QPointF(w / 2, 32), w * 0.46, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(c.lighter(140));
    p.drawEllipse(QPointF(w / 2 - 7, 20), 4, 7);
}

void ball(QPainter& p, qreal w, const QColor& c) {
    outline(p, c);
    p.drawEllipse(QPointF(w / 2, 58), 40, 40);
    p.setPen(QPen(kWhite, 6));
    p.setBrush(Qt::NoBrush);
    // Only the upper half of the oval is drawn, a white band curving over the ball from edge to
    // edge.
    p.drawArc(QRectF(w / 2 - 40, 36, 80, 44), 0, 180 * 16);
}

void car(QPainter& p, qreal w, const QColor& c) {
    outline(p, c);
    QPainterPath body;
    body.moveTo(w * 0.04, 80);
    body.lineTo(w * 0.04, 56);
    body.lineTo(w * 0.26, 52);
    body.lineTo(w * 0.38, 26);
    body.lineTo(w * 0.72, 26);
    body.lineTo(w * 0.84, 52);
    body.lineTo(w * 0.96, 58);
    body.lineTo(w * 0.96, 80);
    body.closeSubpath();
    p.drawPath(body);
    outline(p, QColor(200, 230, 250));
    p.drawRect(QRectF(w * 0.4, 32, w * 0.14, 18));
    p.drawRect(QRectF(w * 0.57, 32, w * 0.13, 18));
    outline(p, QColor(40, 40, 45));
    // The wheels come after the body so that they cover its straight lower edge.
    p.drawEllipse(QPointF(w * 0.24, 82), 15, 15);
    p.drawEllipse(QPointF(w * 0.76, 82), 15, 15);
}

void kite(QPainter& p, qreal w, const Prop& prop) {
    const QColor c = orDefault(prop.colour, kRed);
    // Without a second colour both halves take the first one; with one, the left half is c and the
    // right half d.
    const QColor d = orDefault(prop.second, c);
    const QPointF top(w / 2, 2), left(w * 0.06, 30), right(w * 0.94, 30), bottom(w / 2, 70);
    const QPointF mid(w / 2, 30);
    p.setPen(QPen(QColor(90, 90, 100), 1.5));
    p.drawLine(bottom, QPointF(w * 0.3, 98));
    for (int half = 0; half < 2; ++half) {
        QPolygonF piece;
        piece << top << (half ? right : left) << bottom;
        outline(p, half ? d : c);
        p.drawPolygon(piece);
    }
    // The pen is set again because outline was called for the halves, and the crossed sticks must
    // lie on top of both.
    p.setPen(QPen(QColor(90, 90, 100), 1.5));
    p.drawLine(left, right);
    p.drawLine(top, bottom);
    (void)mid;
    outline(p, kYellow, 1);
    for (int i = 0; i < 3; ++i) {
        // The bows step left and down along the string, at y 78, 85 and 92.
        p.drawEllipse(QPointF(w * (0.44 - 0.07 * i), 78 + 7 * i), 3.5, 2.2);
    }
}

void camera(QPainter& p, qreal w) {
    outline(p, QColor(60, 60, 70));
    p.drawRoundedRect(QRectF(4, 30, w - 8, 60), 8, 8);
    p.drawRect(QRectF(w * 0.2, 20, w * 0.22, 12));
    outline(p, QColor(180, 210, 240));
    p.drawEllipse(QPointF(w / 2, 60), 20, 20);
    outline(p, kRed);
    p.drawEllipse(QPointF(w * 0.82, 40), 4, 4);
}

void counter(QPainter& p, qreal w, const QColor& c, int dots) {
    // A card with `dots` spots to count, in rows of up to four.
    outline(p, c, 3);
    p.drawRoundedRect(QRectF(4, 4, w - 8, 92), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // Up to four dots go two to a row, five or six go three, and more go four, which keeps the
    // pattern compact.
    const int perRow = dots <= 4 ? 2 : dots <= 6 ? 3 : 4;
    // Rounds up, so a part-filled row still counts: ten dots at four to a row need three rows.
    const int rows = (dots + perRow - 1) / perRow;
    // The tighter direction sets the spacing: ten dots on a card 100 wide have 20 across and 26.7
    // down, so 20 is used.
    const qreal cell = std::min((w - 20) / perRow, 80.0 / rows);
    for (int i = 0; i < dots; ++i) {
        const int row = i / perRow;
        // The last row may be shorter and is centred by its own length: the last two of ten dots
        // sit at 40 and 60 on a card 100 wide.
        const int inRow = std::min(perRow, dots - row * perRow);
        const qreal x = w / 2 + (i % perRow - (inRow - 1) / 2.0) * cell;
        const qreal y = 50 + (row - (rows - 1) / 2.0) * cell;
        p.drawEllipse(QPointF(x, y), cell * 0.32, cell * 0.32);
    }
}

void basket(QPainter& p, qreal w, const QColor& c) {
    p.setPen(QPen(c.darker(130), 5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(w * 0.2, 10, w * 0.6, 60), 0, 180 * 16);
    outline(p, kRed);
    p.drawEllipse(QPointF(w * 0.36, 48), 10, 10);
    outline(p, kYellow);
    p.drawEllipse(QPointF(w * 0.6, 46), 12, 8);
    outline(p, c);
    // The front is drawn over the fruit, so only the tops look out above its edge at y 50.
    p.drawRoundedRect(QRectF(w * 0.08, 50, w * 0.84, 46), 8, 8);
    p.setPen(QPen(c.darker(150), 2));
    for (int i = 1; i < 4; ++i) {
        // The lines divide the front, 46 high, into four equal bands of 11.5.
        p.drawLine(QPointF(w * 0.08, 50 + i * 11.5), QPointF(w * 0.92, 50 + i * 11.5));
    }
}

} // namespace

// Follows the same contract as drawAnimal: false means the thing is not handled here and nothing
// has been drawn.
bool drawFoodOrToy(QPainter& p, qreal w, const Prop& prop) {
    const QColor c = prop.colour;
    switch (prop.thing) {
    case Thing::Apple:
        apple(p, w, orDefault(c, kRed));
        return true;
    case Thing::Banana:
        banana(p, w, orDefault(c, kYellow));
        return true;
    case Thing::Grapes:
        grapes(p, w, orDefault(c, kPurple));
        return true;
    case Thing::Orange:
        orange(p, w, orDefault(c, kOrange));
        return true;
    case Thing::Cake:
        // The count becomes the number of candles, so the cake can show an age.
        cake(p, w, orDefault(c, kPink), prop.count);
        return true;
    case Thing::Cupcake:
        cupcake(p, w, orDefault(c, kPink));
        return true;
    case Thing::Sweet:
        sweet(p, w, orDefault(c, kOrange));
        return true;
    case Thing::Balloon:
        balloon(p, w, orDefault(c, kRed));
        return true;
    case Thing::Ball:
        ball(p, w, orDefault(c, kRed));
        return true;
    case Thing::Car:
        car(p, w, orDefault(c, kBlue));
        return true;
    case Thing::Kite:
        // Gets the whole prop because it works out both of its colours itself.
        kite(p, w, prop);
        return true;
    case Thing::Camera:
        camera(p, w);
        return true;
    case Thing::Counter:
        counter(p, w, orDefault(c, kBlue), prop.count);
        return true;
    case Thing::Basket:
        basket(p, w, orDefault(c, kBrown));
        return true;
    default:
        return false;
    }
}

} // namespace norvel::demo
