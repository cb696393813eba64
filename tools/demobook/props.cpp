// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/props.h"

namespace norvel::demo {

// Draws props by scaling the painter so that a drawing 100 units high fits its place, then
// offering the prop to each family of drawings in turn. The outline pen is a darker shade of the
// fill.
void outline(QPainter& p, const QColor& fill, qreal width) {
    p.setPen(QPen(fill.darker(170), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
}

QColor orDefault(const QColor& colour, const QColor& fallback) {
    return colour.isValid() ? colour : fallback;
}

void drawHeld(QPainter& p, Thing thing, QPointF at, qreal size, const QColor& colour) {
    Prop held;
    held.thing = thing;
    held.colour = colour;
    const qreal w = aspectOf(thing) * 100;
    p.save();
    // Moves from the centre to the top left corner: with w 50 and size 40, that is 10 left and 20
    // up.
    p.translate(at - QPointF(w * size / 200, size / 2));
    p.scale(size / 100, size / 100);
    // Each family returns a bool, and the chain stops at the first true.
    drawPerson(p, w, held) || drawAnimal(p, w, held) || drawSchoolThing(p, w, held) ||
        drawFoodOrToy(p, w, held) || drawNature(p, w, held);
    p.restore();
}

void drawProp(QPainter& p, const PlacedProp& placed) {
    const QRectF& box = placed.box;
    const qreal w = 100 * box.width() / box.height();
    p.save();
    // Set before the translate and scale, while the painter still uses the box's own coordinates.
    p.setClipRect(box);
    p.translate(box.topLeft());
    p.scale(box.height() / 100, box.height() / 100);
    p.setRenderHint(QPainter::Antialiasing);
    const Prop& prop = placed.prop;
    drawPerson(p, w, prop) || drawAnimal(p, w, prop) || drawSchoolThing(p, w, prop) ||
        drawFoodOrToy(p, w, prop) || drawNature(p, w, prop);
    p.restore();
}

} // namespace norvel::demo
