// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the things of a scene. Each drawing is made in a box 100 units high and
// aspectOf(thing) * 100 wide, scaled into the thing's rectangle and clipped to
// it, so nothing a prop draws reaches its neighbour.

#include "tools/demobook/scene_layout.h"

#include <QPainter>

namespace norvel::demo {

void drawProp(QPainter& painter, const PlacedProp& placed);

// The drawings by family; w is the box width in units (the height is 100).
bool drawPerson(QPainter& p, qreal w, const Prop& prop);
bool drawAnimal(QPainter& p, qreal w, const Prop& prop);
bool drawSchoolThing(QPainter& p, qreal w, const Prop& prop);
bool drawFoodOrToy(QPainter& p, qreal w, const Prop& prop);
bool drawNature(QPainter& p, qreal w, const Prop& prop);

// A small thing held in a hand or lying on a desk, centred on `at`, `size` units high.
void drawHeld(QPainter& p, Thing thing, QPointF at, qreal size, const QColor& colour);

// Shapes the drawings share.
void outline(QPainter& p, const QColor& fill, qreal width = 2);
QColor orDefault(const QColor& colour, const QColor& fallback);

} // namespace norvel::demo
