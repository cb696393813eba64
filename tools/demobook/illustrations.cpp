/*
 * Paints one framed picture for a unit of the textbook. drawUnitPicture saves the painter, draws
 * the frame, clips to its inside, picks a scene by unit number and restores the painter at the
 * end. The scenes place everything as fractions of the box they are given and build on the figures
 * and the art helpers. Apart from the cover, they take a variant that shifts palette colours and,
 * in some, changes words, counts or animals. They leave pen, brush and font changed, which the
 * final restore undoes.
 */
#include "tools/demobook/illustrations.h"

#include "tools/demobook/figures.h"

#include "tools/artwork/noise.h"
#include "tools/artwork/paint_util.h"

#include <QPainterPath>
#include <QtMath>

namespace norvel::demo {

namespace {

using art::Random;

// Joins the rounded box and the pointed tail into one path, so that the outline runs around both
// without a line across the place where they meet.
void drawBubble(QPainter& p, QRectF box, const QString& text, QPointF tail) {
    QPainterPath bubble;
    bubble.addRoundedRect(box, box.height() / 2.5, box.height() / 2.5);
    QPainterPath point;
    // The tail's base is a fifth of the width and sits at the centre of the box, so it is hidden
    // inside the bubble and the tail may point in any direction.
    point.moveTo(box.center() + QPointF(-box.width() * 0.1, 0));
    point.lineTo(tail);
    point.lineTo(box.center() + QPointF(box.width() * 0.1, 0));
    point.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 110), 3));
    p.setBrush(Qt::white);
    p.drawPath(bubble.united(point));
    p.setPen(QColor(200, 60, 40));
    QFont font = art::latinFont(static_cast<int>(box.height() * 0.45), true);
    // The text is fitted to 80 percent of the box, which keeps it away from the rounded ends. The
    // starting size is 45 percent of the box height.
    font.setPixelSize(art::fittingPixelSize(font, text, box.size() * 0.8, font.pixelSize()));
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

// Expects a variant of zero or more, because variant % 4 indexes kWords directly. The random
// source is seeded from the variant alone, so nothing else influences the choice of the first
// shirt.
void drawGreetings(QPainter& p, const QRectF& box, int variant) {
    Random r(1000 + static_cast<std::uint32_t>(variant));
    art::drawSun(p, box.topRight() + QPointF(-box.height() * 0.25, box.height() * 0.22),
                 box.height() * 0.1, true);
    // Both children are scaled from this height, and the bubble tails below are measured with it
    // too, so the tails follow the heads when it changes.
    const qreal h = box.height() * 0.7;
    const QPointF left(box.left() + box.width() * 0.3, box.bottom() - box.height() * 0.06);
    const QPointF right(box.left() + box.width() * 0.62, box.bottom() - box.height() * 0.06);
    drawChild(p, left, h, paletteColour(variant + static_cast<int>(r.range(0, 8))), false, true);
    // The girl waves on even variants, while the boy waves on each.
    drawChild(p, right, h * 0.94, paletteColour(variant + 3), true, variant % 2 == 0);
    // The two bubbles take neighbouring words and so differ: variant 3 gives "Good morning!" and,
    // wrapping round, "Hello!".
    static const char* const kWords[] = {"Hello!", "Hi!", "Goodbye!", "Good morning!"};
    drawBubble(p,
               QRectF(box.left() + box.width() * 0.04, box.top() + box.height() * 0.06,
                      box.width() * 0.28, box.height() * 0.16),
               QString::fromLatin1(kWords[variant % 4]), left + QPointF(-10, -h * 0.8));
    drawBubble(p,
               QRectF(box.left() + box.width() * 0.58, box.top() + box.height() * 0.02,
                      box.width() * 0.2, box.height() * 0.14),
               QString::fromLatin1(kWords[(variant + 1) % 4]), right + QPointF(0, -h * 0.85));
}

// Draws along the x axis in a moved and turned coordinate system. The point at is where shaft and
// rubber meet: the tip lies length away from it and the rubber reaches 0.08 of length behind.
// Angles are in degrees and turn clockwise on screen, so 70 points down and to the right.
void drawPencil(QPainter& p, QPointF at, qreal length, qreal angle, const QColor& colour) {
    p.save();
    p.translate(at);
    p.rotate(angle);
    const qreal w = length * 0.12;
    p.setPen(QPen(colour.darker(150), 2));
    p.setBrush(colour);
    p.drawRect(QRectF(0, -w / 2, length * 0.8, w));
    p.setBrush(QColor(250, 220, 170));
    QPainterPath tip;
    tip.moveTo(length * 0.8, -w / 2);
    tip.lineTo(length, 0);
    tip.lineTo(length * 0.8, w / 2);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(240, 150, 170));
    p.drawRect(QRectF(-length * 0.08, -w / 2, length * 0.08, w));
    // Without this the next pencil would be moved and turned on top of this one.
    p.restore();
}

// Colours for book, bag and pencils are taken at different offsets from the variant, so the things
// differ from each other and change together from picture to picture.
void drawSchoolThings(QPainter& p, const QRectF& box, int variant) {
    const qreal s = box.height();
    // ruler
    p.setPen(QPen(QColor(170, 130, 40), 2));
    p.setBrush(QColor(250, 220, 110));
    const QRectF ruler(box.left() + box.width() * 0.05, box.bottom() - s * 0.22, box.width() * 0.55,
                       s * 0.12);
    p.drawRect(ruler);
    // Draws 19 marks, leaving out the two ends; those at 5, 10 and 15 are twice as long.
    for (int i = 1; i < 20; ++i) {
        const qreal x = ruler.left() + ruler.width() * i / 20;
        p.drawLine(QPointF(x, ruler.top()), QPointF(x, ruler.top() + s * (i % 5 ? 0.03 : 0.06)));
    }
    // book
    const QRectF book(box.left() + box.width() * 0.08, box.top() + s * 0.12, box.width() * 0.3,
                      s * 0.5);
    p.setPen(QPen(paletteColour(variant + 4).darker(150), 3));
    p.setBrush(paletteColour(variant + 4));
    p.drawRoundedRect(book, 8, 8);
    p.setPen(Qt::white);
    p.setFont(art::latinFont(static_cast<int>(s * 0.1), true));
    p.drawText(book, Qt::AlignCenter, QStringLiteral("ABC"));
    // bag
    const QRectF bag(box.left() + box.width() * 0.62, box.top() + s * 0.2, box.width() * 0.3,
                     s * 0.62);
    p.setPen(QPen(QColor(120, 40, 30), 4));
    p.setBrush(Qt::NoBrush);
    // The upper half of this ellipse ends 0.01s below the top of the bag. The bag is painted
    // afterwards and covers those ends, so the handle seems to come from behind it.
    p.drawArc(QRectF(bag.center().x() - bag.width() * 0.25, bag.top() - s * 0.12, bag.width() * 0.5,
                     s * 0.26),
              0, 180 * 16);
    p.setBrush(paletteColour(variant));
    p.drawRoundedRect(bag, 20, 20);
    p.setBrush(paletteColour(variant).lighter(125));
    // The pocket is inset by 15 percent of the width on each side, 45 percent of the height from
    // the top and 10 percent from the bottom.
    p.drawRoundedRect(bag.adjusted(bag.width() * 0.15, bag.height() * 0.45, -bag.width() * 0.15,
                                   -bag.height() * 0.1),
                      12, 12);
    // pencils
    drawPencil(p, QPointF(box.left() + box.width() * 0.42, box.top() + s * 0.2), s * 0.45, 70,
               paletteColour(variant + 2));
    // At 95 degrees this pencil points almost straight down, leaning slightly left, while the one
    // before it leans right.
    drawPencil(p, QPointF(box.left() + box.width() * 0.5, box.top() + s * 0.15), s * 0.45, 95,
               paletteColour(variant + 5));
}

// The rainbow is a stack of half discs around one centre near the bottom of the box, with clouds
// over its feet and balloons above.
void drawColours(QPainter& p, const QRectF& box, int variant) {
    const QPointF centre(box.center().x(), box.bottom() - box.height() * 0.05);
    // The smaller limit wins: at most 90 percent of the width is used, and the top of the arch
    // stays at least a tenth of the height below the top of the box.
    const qreal outer = qMin(box.width() * 0.45, box.height() * 0.85);
    const QColor bands[] = {QColor(230, 60, 60), QColor(250, 150, 40), QColor(250, 220, 60),
                            QColor(90, 190, 80), QColor(60, 140, 230), QColor(140, 80, 200)};
    p.setPen(Qt::NoPen);
    // The largest disc goes first and each next one is a tenth of outer smaller, from 1.0 down to
    // 0.5, so a ring of each colour stays visible. In the other order the red disc would cover the
    // rest.
    for (int i = 0; i < 6; ++i) {
        const qreal r = outer * (1.0 - i * 0.1);
        p.setBrush(bands[i]);
        p.drawPie(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 0, 180 * 16);
    }
    p.setBrush(QColor(255, 253, 245));
    const qreal inner = outer * 0.4;
    // A pale half disc of 0.4 opens the arch and leaves the last band as wide as the others.
    p.drawPie(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), 0, 180 * 16);
    art::drawCloud(p, QPointF(box.left() + box.width() * 0.14, centre.y() - box.height() * 0.1),
                   box.width() * 0.2);
    art::drawCloud(p, QPointF(box.right() - box.width() * 0.14, centre.y() - box.height() * 0.1),
                   box.width() * 0.2);
    // balloons
    for (int i = 0; i < 3; ++i) {
        // The balloons stand at 0.12, 0.5 and 0.88 of the width, evenly spaced about the middle.
        const QPointF at(box.left() + box.width() * (0.12 + 0.38 * i),
                         box.top() + box.height() * 0.2);
        p.setPen(QPen(QColor(120, 120, 120), 2));
        // The string starts 0.1 of the height below the centre, which is the lower edge of the
        // balloon.
        p.drawLine(at + QPointF(0, box.height() * 0.1), at + QPointF(0, box.height() * 0.35));
        p.setPen(Qt::NoPen);
        p.setBrush(paletteColour(variant + i * 3));
        p.drawEllipse(at, box.height() * 0.08, box.height() * 0.1);
    }
}

void drawNumbers(QPainter& p, const QRectF& box, int variant) {
    // Five columns need 5 cells and the two rows need 2.05, so dividing by 5.4 and 2.4 leaves a
    // margin both ways. The smaller result keeps the circles round and inside the box.
    const qreal cell = qMin(box.width() / 5.4, box.height() / 2.4);
    p.setFont(art::latinFont(static_cast<int>(cell * 0.55), true));
    for (int i = 0; i < 10; ++i) {
        // Row and column come from the same index: i = 7 falls in row 1, column 2 and shows the
        // number 8.
        const int row = i / 5;
        const int col = i % 5;
        // Half of the width left over by five cells goes on the left, which centres the grid.
        const QRectF c(box.left() + (box.width() - cell * 5) / 2 + col * cell,
                       box.top() + box.height() * 0.05 + row * cell * 1.15, cell * 0.9, cell * 0.9);
        p.setPen(QPen(paletteColour(i + variant).darker(140), 3));
        p.setBrush(paletteColour(i + variant));
        p.drawEllipse(c);
        p.setPen(Qt::white);
        p.drawText(c, Qt::AlignCenter, QString::number(i + 1));
    }
    // a row of apples to count
    const int apples = 3 + variant % 5;
    // The count runs from 3 to 7 for variants from zero up; variant 6, for example, gives 3 + 1 =
    // 4. Even seven apples end at 0.7 of the width.
    for (int i = 0; i < apples; ++i) {
        const QPointF at(box.left() + box.width() * 0.1 + i * box.width() * 0.1,
                         box.bottom() - box.height() * 0.1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 50, 40));
        p.drawEllipse(at, box.height() * 0.06, box.height() * 0.055);
        p.setBrush(QColor(60, 150, 50));
        p.drawEllipse(at + QPointF(box.height() * 0.02, -box.height() * 0.07), box.height() * 0.02,
                      box.height() * 0.012);
    }
}

// The house takes the left third and the four figures the rest. Adults are drawn with drawChild as
// well and differ from the children by height.
void drawFamily(QPainter& p, const QRectF& box, int variant) {
    // house
    const QRectF house(box.left() + box.width() * 0.04, box.top() + box.height() * 0.3,
                       box.width() * 0.28, box.height() * 0.6);
    p.setPen(QPen(QColor(150, 90, 50), 3));
    p.setBrush(QColor(250, 230, 180));
    p.drawRect(house);
    QPainterPath roof;
    // The eaves stick out by a fixed 15 pixels on each side, while the rest of the house scales
    // with the box.
    roof.moveTo(house.left() - 15, house.top());
    roof.lineTo(house.center().x(), house.top() - box.height() * 0.25);
    roof.lineTo(house.right() + 15, house.top());
    roof.closeSubpath();
    p.setBrush(QColor(200, 70, 50));
    p.drawPath(roof);
    p.setBrush(QColor(140, 90, 50));
    p.drawRect(QRectF(house.center().x() - house.width() * 0.12,
                      house.bottom() - house.height() * 0.45, house.width() * 0.24,
                      house.height() * 0.45));
    p.setBrush(QColor(150, 210, 250));
    p.drawRect(QRectF(house.left() + house.width() * 0.1, house.top() + house.height() * 0.12,
                      house.width() * 0.25, house.height() * 0.22));
    // the family, tallest first
    const qreal heights[] = {0.92, 0.86, 0.62, 0.5};
    // The two smaller figures are one girl and one boy, and the variant swaps them: when it is
    // even the third is the girl. Entries line up with heights, so both arrays need the loop's
    // four.
    const bool girls[] = {false, true, variant % 2 == 0, variant % 2 != 0};
    for (int i = 0; i < 4; ++i) {
        // The feet stand at 0.45, 0.6, 0.75 and 0.9 of the width, clear of the house, which ends
        // at 0.32.
        const QPointF foot(box.left() + box.width() * (0.45 + 0.15 * i),
                           box.bottom() - box.height() * 0.04);
        // Stepping the palette by two gives four different shirts, and the smallest figure is the
        // one that waves.
        drawChild(p, foot, box.height() * heights[i], paletteColour(variant + i * 2), girls[i],
                  i == 3);
    }
}

// The grass is painted first so that faces and birds lie over it.
void drawAnimals(QPainter& p, const QRectF& box, int variant) {
    const qreal r = box.height() * 0.2;
    // grass
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 210, 110));
    p.drawRoundedRect(
        QRectF(box.left(), box.bottom() - box.height() * 0.18, box.width(), box.height() * 0.18),
        20, 20);
    for (int i = 0; i < 3; ++i) {
        // Three consecutive values modulo 3 show each kind once, with the variant setting the
        // order: variant 1 gives dog, panda, cat. A negative variant would give kinds outside
        // drawAnimalFace's range.
        const int kind = (variant + i) % 3;
        drawAnimalFace(p,
                       QPointF(box.left() + box.width() * (0.18 + 0.3 * i),
                               box.top() + box.height() * (i % 2 ? 0.62 : 0.5)),
                       r, kind, variant);
    }
    drawBird(p, QPointF(box.left() + box.width() * 0.45, box.top() + box.height() * 0.16),
             box.height() * 0.07, paletteColour(variant + 4));
    drawBird(p, QPointF(box.left() + box.width() * 0.78, box.top() + box.height() * 0.12),
             box.height() * 0.06, paletteColour(variant + 1));
}

// Takes no variant: the palette indices are fixed, so the cover keeps a blue shirt, a pink dress
// and a yellow bird.
void drawCover(QPainter& p, const QRectF& box) {
    art::drawSun(p, box.topRight() + QPointF(-box.height() * 0.2, box.height() * 0.2),
                 box.height() * 0.1, true);
    drawChild(p, QPointF(box.left() + box.width() * 0.22, box.bottom() - 6), box.height() * 0.72,
              paletteColour(4), false, true);
    drawChild(p, QPointF(box.left() + box.width() * 0.42, box.bottom() - 6), box.height() * 0.68,
              paletteColour(6), true, true);
    drawAnimalFace(p, QPointF(box.left() + box.width() * 0.72, box.bottom() - box.height() * 0.2),
                   box.height() * 0.16, 0, 0);
    drawBird(p, QPointF(box.left() + box.width() * 0.6, box.top() + box.height() * 0.2),
             box.height() * 0.07, paletteColour(2));
}

} // namespace

// Units 1 to 6 each have a scene, and any other number gets the cover. The painter's state comes
// back as it was, including the clip and render hints, so a new early return would have to restore
// it too.
void drawUnitPicture(QPainter& p, const QRectF& box, int unit, int variant) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A soft, rounded picture frame the colour of the sky.
    QLinearGradient sky(box.topLeft(), box.bottomLeft());
    sky.setColorAt(0, QColor(215, 238, 255));
    sky.setColorAt(1, QColor(245, 250, 255));
    p.setPen(QPen(QColor(180, 200, 220), 3));
    p.setBrush(sky);
    p.drawRoundedRect(box, 24, 24);
    const QRectF inner = box.adjusted(16, 16, -16, -16);
    // The clip is set after the frame is drawn and lies 16 units inside it, so a scene that
    // reaches too far cannot paint over the border. It replaces the caller's clip until the
    // restore.
    p.setClipRect(inner);
    switch (unit) {
    case 1:
        drawGreetings(p, inner, variant);
        break;
    case 2:
        drawSchoolThings(p, inner, variant);
        break;
    case 3:
        drawColours(p, inner, variant);
        break;
    case 4:
        drawNumbers(p, inner, variant);
        break;
    case 5:
        drawFamily(p, inner, variant);
        break;
    case 6:
        drawAnimals(p, inner, variant);
        break;
    default:
        drawCover(p, inner);
        break;
    }
    p.restore();
}

} // namespace norvel::demo
