// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/device_paint.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>
#include <QWidget>

namespace norvel {

double fitPainterToDevice(QPainter& painter) {
    if (!painter.isActive() || painter.device() == nullptr)
        return 1.0;
    const double ratio = painter.device()->devicePixelRatio();
    if (!(ratio > 0.0) || ratio >= 1.0)
        return 1.0;
    // Just begun, the painter's device transform is the move to the widget's
    // place in its window, in logical units; a logical point p belongs at
    // ratio * (p + place). A painter that scales by the ratio itself is left
    // as it is.
    const QTransform begun = painter.deviceTransform();
    if (begun.type() > QTransform::TxTranslate)
        return 1.0;
    const QPointF place(begun.dx(), begun.dy());
    QTransform fit;
    fit.translate(-place.x(), -place.y());
    fit.scale(ratio, ratio);
    fit.translate(place.x(), place.y());
    painter.setWorldTransform(painter.worldTransform() * fit);
    return ratio;
}

bool painterNeedsFitting() {
    QImage probe(2, 2, QImage::Format_RGB32);
    probe.setDevicePixelRatio(0.5);
    QPainter painter(&probe);
    return painter.deviceTransform().type() <= QTransform::TxTranslate;
}

namespace {

// `image` inside a frame `border` pixels wide that repeats its edge pixels.
QImage withRepeatedBorder(const QImage& image, int border) {
    const int w = image.width(), h = image.height();
    QImage out(w + 2 * border, h + 2 * border, image.format());
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(border, border, image);
    // Sides stretched from the edge rows and columns, then the corners.
    p.drawImage(QRect(border, 0, w, border), image, QRect(0, 0, w, 1));
    p.drawImage(QRect(border, border + h, w, border), image, QRect(0, h - 1, w, 1));
    p.drawImage(QRect(0, border, border, h), image, QRect(0, 0, 1, h));
    p.drawImage(QRect(border + w, border, border, h), image, QRect(w - 1, 0, 1, h));
    const QPoint corners[4][2] = {{{0, 0}, {0, 0}},
                                  {{border + w, 0}, {w - 1, 0}},
                                  {{0, border + h}, {0, h - 1}},
                                  {{border + w, border + h}, {w - 1, h - 1}}};
    for (const auto& c : corners)
        p.fillRect(QRect(c[0], QSize(border, border)), image.pixelColor(c[1]));
    return out;
}

} // namespace

bool SmallScalePaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == m_rendering || widget->property(kPaintsAtDeviceScale).toBool())
        return false;
    const double ratio = widget->devicePixelRatioF();
    QBackingStore* store = widget->backingStore();
    if (!(ratio > 0.0) || ratio >= 1.0 || store == nullptr)
        return false;
    // Only a paint of the window's backing store, which the window system
    // has clipped to what this paint covers; a grab into a picture of its
    // own goes on as Qt paints it.
    QPaintDevice* const device = store->paintDevice();
    QPaintEngine* const engine = device != nullptr ? device->paintEngine() : nullptr;
    if (engine == nullptr || engine->systemClip().isEmpty())
        return false;
    const QRect area = static_cast<QPaintEvent*>(event)->rect();
    if (area.isEmpty())
        return true;

    // The widget paints the piece at its logical size. Rendering it from
    // inside its own paint is what this paint is for, not a repaint loop.
    QImage logical(area.size(), QImage::Format_ARGB32_Premultiplied);
    logical.fill(Qt::transparent);
    QWidget* const outer = m_rendering;
    m_rendering = widget;
    const bool inPaint = widget->testAttribute(Qt::WA_WState_InPaintEvent);
    widget->setAttribute(Qt::WA_WState_InPaintEvent, false);
    // The whole bounding rectangle, not just the region: the device pixels at
    // the region's edges are drawn from logical pixels on both sides of it.
    widget->render(&logical, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
    widget->setAttribute(Qt::WA_WState_InPaintEvent, inPaint);
    m_rendering = outer;

    // The picture goes straight into the window's backing store, where the
    // widget's logical point p lies at ratio * (p + its place in the window).
    // Every device pixel the piece touches is painted, so that none inside
    // the clip the window system set on the store for this paint stays
    // unpainted at the piece's fractional edges; the clip cuts off the rest.
    QPainter painter(device);
    if (!painter.isActive())
        return true;
    painter.setWorldTransform(painter.deviceTransform().inverted());
    const QPointF origin = QPointF(widget->mapTo(widget->window(), area.topLeft()));
    const QRectF exact(origin * ratio, QSizeF(area.size()) * ratio);
    const QRect covered = exact.toAlignedRect();
    // Averaged down to about the device size first (as a board bitmap is
    // shown scaled), then placed at the piece's fractional position. The
    // device pixels at the edges take the piece's own edge: the picture is
    // drawn from a copy with its border repeated outwards, never blended
    // with nothing.
    const QSize near = (QSizeF(area.size()) * ratio).toSize().expandedTo(QSize(1, 1));
    constexpr int kBorder = 2;
    const QImage padded = withRepeatedBorder(
        logical.scaled(near, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), kBorder);
    const double fx = near.width() / exact.width();
    const double fy = near.height() / exact.height();
    const QPointF offset = QPointF(covered.topLeft()) - exact.topLeft();
    const QRectF source(offset.x() * fx + kBorder, offset.y() * fy + kBorder, covered.width() * fx,
                        covered.height() * fy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(covered), padded, source);
    return true;
}

} // namespace norvel
