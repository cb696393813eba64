// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/screen_grab.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace norvel::test {

// Grabs a widget's area from the screen through its top-level window, and reads single pixels from
// that grab. The widget's origin is mapped into the window first, because grabWindow takes its
// rectangle in window coordinates.
QImage shownImage(const QWidget* widget) {
    const QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    if (!handle || !top->isVisible())
        return {};
    const QPoint origin = widget->mapTo(top, QPoint(0, 0));
    return handle->screen()
        ->grabWindow(top->winId(), origin.x(), origin.y(), widget->width(), widget->height())
        .toImage();
}

QColor shownColourAt(const QWidget* widget, QPoint point) {
    const QImage image = shownImage(widget);
    // A point outside the widget also gives an invalid colour.
    if (image.isNull() || !image.rect().contains(point))
        return {};
    return image.pixelColor(point);
}

} // namespace norvel::test
