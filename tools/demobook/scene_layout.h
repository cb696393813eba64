// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gives every thing of a scene its own rectangle inside the picture: sky
// things in rows at the top, the others in rows standing on the ground, no
// two rectangles sharing a pixel.

#include "tools/demobook/scene.h"

#include <QRectF>
#include <vector>

namespace norvel::demo {

struct PlacedProp {
    Prop prop;
    QRectF box; // whole picture pixels; the prop's drawing stays inside
};

std::vector<PlacedProp> layoutScene(const QRectF& box, const Scene& scene);

} // namespace norvel::demo
