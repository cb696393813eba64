// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test helper: what a widget shows on the (offscreen) screen right now, read
// from its window's backing store. Unlike QWidget::grab() this does not paint
// the widget again, so it can look at the canvas without causing a draw.

#include <QColor>
#include <QImage>
#include <QPoint>

class QWidget;

namespace norvel::test {

// The widget's area as last flushed to its top-level window; null when the
// window is not shown.
QImage shownImage(const QWidget* widget);
// One pixel of shownImage, in widget coordinates; invalid colour when not shown.
QColor shownColourAt(const QWidget* widget, QPoint point);

} // namespace norvel::test
