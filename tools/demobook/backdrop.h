// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ground and sky behind a picture's things, filling its rounded frame.

#include "tools/demobook/scene.h"

#include <QPainter>
#include <QRectF>

namespace norvel::demo {

void drawBackdrop(QPainter& painter, const QRectF& frame, Backdrop backdrop);

} // namespace norvel::demo
