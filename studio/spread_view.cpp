// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/spread_view.h"

#include "logic/book/book.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace norvel::studio {

namespace {

// Draws one spread's picture with its hotspots and turns mouse and key input into requests. A
// press lands on a handle of the selected hotspot, on a hotspot or on bare canvas, and that
// settles the kind of drag; moves update its end point and repaint a preview from dragged(), and
// the release emits a signal for the owner. The hotspot list changes only through setSpread and
// setHotspots, so a request the owner refuses leaves the old outline. Drags are kept in canvas
// points, and m_zoom converts between these and view pixels.
constexpr double kHandle = 7.0; // a corner handle's side in view pixels

// Takes two opposite corners in either order and gives left <= right and top <= bottom: (120, 80)
// and (40, 200) become left 40, top 80, right 120, bottom 200.
HotspotRect normalised(QPoint a, QPoint b) {
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
            std::max(a.y(), b.y())};
}

} // namespace

SpreadView::SpreadView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves with no button held would not arrive and the cursor could not change
    // over a handle.
    setMouseTracking(true);
    // Qt no longer clears the background first, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Spread"));
    resize(sizeHint());
}

QSize SpreadView::sizeHint() const {
    return QSize(int(std::lround(book::kCanvasWidth * m_zoom)),
                 int(std::lround(book::kCanvasHeight * m_zoom)));
}

void SpreadView::setSpread(QImage picture, std::vector<ShownHotspot> hotspots) {
    m_picture = std::move(picture);
    m_selected = -1;
    // A drag still running refers to a hotspot of the spread being replaced.
    m_drag = Drag::None;
    setHotspots(std::move(hotspots));
}

void SpreadView::setHotspots(std::vector<ShownHotspot> hotspots) {
    m_hotspots = std::move(hotspots);
    if (m_selected >= static_cast<int>(m_hotspots.size()))
        m_selected = -1;
    update();
}

void SpreadView::setSelected(int index) {
    if (index < -1 || index >= static_cast<int>(m_hotspots.size()))
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    update();
}

void SpreadView::setZoom(double zoom) {
    // The lower bound also keeps toCanvas from dividing by zero.
    m_zoom = std::clamp(zoom, 0.2, 8.0);
    resize(sizeHint());
    update();
}

void SpreadView::fitTo(QSize available) {
    // The smaller ratio wins, so that both sides fit: a space twice the canvas width but only 1.5
    // times its height gives zoom 1.5.
    setZoom(std::min(available.width() / double(book::kCanvasWidth),
                     available.height() / double(book::kCanvasHeight)));
}

QPoint SpreadView::toCanvas(QPointF view) const {
    // At zoom 2 a view x of 301 is 150.5 and rounds to 151. The clamp lets a drag leave the widget
    // and still end on the canvas edge.
    return QPoint(std::clamp(int(std::lround(view.x() / m_zoom)), 0, book::kCanvasWidth),
                  std::clamp(int(std::lround(view.y() / m_zoom)), 0, book::kCanvasHeight));
}

QRectF SpreadView::viewRect(const HotspotRect& r) const {
    return QRectF(toView(QPointF(r.left, r.top)), toView(QPointF(r.right, r.bottom)));
}

int SpreadView::cornerAt(QPointF view) const {
    if (m_selected < 0)
        return -1;
    const QRectF r = viewRect(m_hotspots[static_cast<std::size_t>(m_selected)].rect);
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    // The corners run clockwise from the top left, and dragged() relies on these numbers. A handle
    // is caught up to kHandle pixels away on each axis, whatever the zoom.
    for (int i = 0; i < 4; ++i)
        if (std::abs(view.x() - corners[i].x()) <= kHandle &&
            std::abs(view.y() - corners[i].y()) <= kHandle)
            return i;
    return -1;
}

HotspotRect SpreadView::dragged() const {
    if (m_drag == Drag::Draw)
        return normalised(m_from, m_to);
    // Move and Corner start from the stored rectangle, so a hotspot must be selected here.
    HotspotRect r = m_hotspots[static_cast<std::size_t>(m_selected)].rect;
    const int dx = m_to.x() - m_from.x(), dy = m_to.y() - m_from.y();
    if (m_drag == Drag::Move)
        return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    // The corner dragged moves; the opposite one stays.
    QPoint a(r.left, r.top), b(r.right, r.bottom);
    // Corners 0 and 3 carry the left edge, 0 and 1 the top edge.
    if (m_corner == 0 || m_corner == 3)
        a.rx() += dx;
    else
        b.rx() += dx;
    if (m_corner == 0 || m_corner == 1)
        a.ry() += dy;
    else
        b.ry() += dy;
    // A corner may be pulled past the opposite one: left 10, right 50 and corner 0 moved by 60
    // give 70 and 50, which become 50 to 70.
    return normalised(a, b);
}

void SpreadView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    const QRectF canvas(QPointF(0, 0), toView(QPointF(book::kCanvasWidth, book::kCanvasHeight)));
    if (m_picture.isNull()) {
        painter.fillRect(canvas, palette().window());
        painter.drawText(canvas, Qt::AlignCenter, tr("This spread has no picture."));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(canvas, m_picture);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    for (int i = 0; i < static_cast<int>(m_hotspots.size()); ++i) {
        const ShownHotspot& h = m_hotspots[static_cast<std::size_t>(i)];
        const bool selected = i == m_selected;
        // The selected hotspot is shown where the drag would put it; a Draw drag has a rectangle
        // of its own, painted last.
        QRectF r =
            viewRect(selected && m_drag != Drag::None && m_drag != Drag::Draw ? dragged() : h.rect);
        const QColor colour = h.flagged ? QColor(220, 110, 0) : QColor(20, 90, 220);
        painter.setPen(QPen(selected ? QColor(200, 0, 60) : colour, selected ? 2.5 : 1.5,
                            h.flagged ? Qt::DashLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        // The number: the hotspot's place in the sound order, from 1.
        const QString number = QString::number(i + 1) + (h.flagged ? QStringLiteral("!") : "");
        const QFontMetrics metrics(font);
        const QRectF badge(r.left(), r.top() - metrics.height(),
                           metrics.horizontalAdvance(number) + 6, metrics.height());
        painter.fillRect(badge, selected ? QColor(200, 0, 60) : colour);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, number);
        if (selected) {
            painter.setPen(QPen(Qt::white, 1));
            painter.setBrush(QColor(200, 0, 60));
            for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})
                painter.drawRect(
                    QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle));
        }
    }
    if (m_drag == Drag::Draw) {
        painter.setPen(QPen(QColor(0, 150, 60), 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(viewRect(dragged()));
    }
}

void SpreadView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    m_from = m_to = toCanvas(event->position());
    m_corner = cornerAt(event->position());
    // Handles go before hotspots: they reach outside their rectangle, where the hit test would
    // find a neighbour or nothing.
    if (m_corner >= 0) {
        m_drag = Drag::Corner;
        return;
    }
    std::vector<HotspotRect> rects;
    for (const ShownHotspot& h : m_hotspots)
        rects.push_back(h.rect);
    const int hit = hotspotAt(rects, m_from.x(), m_from.y());
    if (hit != m_selected) {
        setSelected(hit);
        emit selectionChanged(hit);
    }
    m_drag = hit >= 0 ? Drag::Move : Drag::Draw;
    update();
}

void SpreadView::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag == Drag::None) {
        const bool onCorner = cornerAt(event->position()) >= 0;
        setCursor(onCorner ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        return;
    }
    m_to = toCanvas(event->position());
    update();
}

void SpreadView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    m_to = toCanvas(event->position());
    // The drag is over before a signal goes out, since the owner may answer at once with new
    // hotspots.
    const Drag drag = std::exchange(m_drag, Drag::None);
    const bool moved = m_to != m_from;
    if (drag == Drag::Draw && moved)
        emit drawRequested(normalised(m_from, m_to));
    else if (drag == Drag::Move && moved)
        emit moveRequested(m_selected, m_to.x() - m_from.x(), m_to.y() - m_from.y());
    else if (drag == Drag::Corner && moved) {
        // dragged() chooses its result by m_drag, so the mode is put back just for this call.
        m_drag = Drag::Corner;
        const HotspotRect r = dragged();
        m_drag = Drag::None;
        emit rectRequested(m_selected, r);
    }
    update();
}

void SpreadView::keyPressEvent(QKeyEvent* event) {
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Ctrl with an arrow is left to the parent; the window uses Ctrl+Up and Ctrl+Down to change
    // the order.
    if (m_selected >= 0 && !(event->modifiers() & Qt::ControlModifier))
        emit moveRequested(m_selected, dx, dy);
    else
        QWidget::keyPressEvent(event);
}

void SpreadView::keyReleaseEvent(QKeyEvent* event) {
    // A held key sends releases while it repeats; only the real one may end the run of moves.
    if (!event->isAutoRepeat())
        emit keysReleased();
    QWidget::keyReleaseEvent(event);
}

} // namespace norvel::studio
