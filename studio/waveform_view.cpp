// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/waveform_view.h"

#include "studio/waveform_paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace norvel::studio {

// Shows a clip and lets the mouse drag its two markers. Positions are kept in seconds and turned
// into pixels at each use, so they survive a resize. A press picks a marker, moves shift it, and
// the release announces both; setMarkers emits nothing.
WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(70);
    setAccessibleName(tr("Waveform"));
}

void WaveformView::setClip(SoundClip clip, bool markers) {
    m_clip = std::move(clip);
    m_markers = markers;
    m_start = 0;
    // Read from m_clip, as clip has been moved from.
    m_end = m_clip.seconds();
    m_head = -1;
    update();
}

void WaveformView::setMarkers(double start, double end) {
    m_start = std::clamp(start, 0.0, m_clip.seconds());
    // The start is clamped first because it is the lower bound here: on a 2 s clip, 3 and 1 both
    // become 2.
    m_end = std::clamp(end, m_start, m_clip.seconds());
    update();
}

void WaveformView::setPlayHead(double seconds) {
    m_head = seconds;
    update();
}

double WaveformView::xOf(double seconds) const {
    const double total = m_clip.seconds();
    return total > 0 ? seconds / total * width() : 0;
}

double WaveformView::secondsAt(double x) const {
    // A drag can leave the widget, so x may be negative or beyond the width.
    return width() > 0 ? std::clamp(x / width(), 0.0, 1.0) * m_clip.seconds() : 0;
}

void WaveformView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int h = height(), w = width();
    p.setPen(palette().mid().color());
    p.drawLine(0, h / 2, w, h / 2);
    if (m_clip.samples.empty()) {
        p.setPen(palette().text().color());
        p.drawText(rect(), Qt::AlignCenter, tr("No sound"));
        return;
    }
    paintWaveform(p, m_clip, w, h);
    if (m_markers) {
        const QColor shade(0, 0, 0, 70);
        p.fillRect(QRectF(0, 0, xOf(m_start), h), shade);
        p.fillRect(QRectF(xOf(m_end), 0, w - xOf(m_end), h), shade);
        // Drawn after the shading, which would otherwise darken the lines.
        paintMarkers(p, xOf(m_start), xOf(m_end), h);
    }
    if (m_head >= 0)
        paintPlayHead(p, palette(), xOf(m_head), h);
}

void WaveformView::mousePressEvent(QMouseEvent* event) {
    if (!m_markers || event->button() != Qt::LeftButton)
        return;
    const double x = event->position().x();
    m_dragging = std::abs(x - xOf(m_start)) <= std::abs(x - xOf(m_end)) ? 0 : 1;
    // Handled as a move too, so the marker jumps to the pointer at once.
    mouseMoveEvent(event);
}

void WaveformView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging < 0)
        return;
    const double at = secondsAt(event->position().x());
    // A marker stops at the other one: with the end at 1.5, dragging the start to 2 leaves it at
    // 1.5.
    if (m_dragging == 0)
        m_start = std::min(at, m_end);
    else
        m_end = std::max(at, m_start);
    update();
}

void WaveformView::mouseReleaseEvent(QMouseEvent*) {
    if (m_dragging < 0)
        return;
    m_dragging = -1;
    emit markersMoved(m_start, m_end);
}

} // namespace norvel::studio
