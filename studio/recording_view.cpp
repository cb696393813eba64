// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/recording_view.h"

#include "studio/waveform_paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace norvel::studio {

namespace {

// Turns mouse positions into times on the recording and back, and lets a drag move one edge of one
// span. A press first looks for a marker within reach and notes it in m_dragged; if there is none,
// it asks for the part under the pointer to be played. Moves then change m_spans directly, and the
// release reports the result once, through spansMoved(). Painting reads the same m_spans, so
// update() follows a change to them.
constexpr double kGrab = 6.0; // how near a marker a press takes it, in pixels

} // namespace

RecordingView::RecordingView(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(120);
    // Without tracking, moves arrive just while a button is held, and the cursor could not change
    // over a marker.
    setMouseTracking(true);
    setAccessibleName(tr("Recording"));
}

void RecordingView::setClip(const SoundClip* clip) {
    m_clip = clip;
    update();
}

void RecordingView::setSpans(std::vector<SentenceSpan> spans) {
    // Spans must come in time order, without overlap and within the clip: a drag passes
    // neighbouring edges to std::clamp, which needs its low bound no higher than its high one.
    m_spans = std::move(spans);
    update();
}

void RecordingView::setPlayHead(double seconds) {
    m_head = seconds;
    update();
}

double RecordingView::total() const {
    return m_clip ? m_clip->seconds() : 0.0;
}

double RecordingView::xOf(double seconds) const {
    return total() > 0 ? seconds / total() * width() : 0.0;
}

double RecordingView::secondsAt(double x) const {
    // A pointer past either side counts as the clip's start or end: with 800 pixels for 10 s, x =
    // 200 is 2.5 s and x = 900 is 10 s.
    return width() > 0 ? std::clamp(x / width(), 0.0, 1.0) * total() : 0.0;
}

void RecordingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int w = width(), h = height();
    if (!m_clip || m_clip->samples.empty())
        return;
    for (std::size_t i = 0; i < m_spans.size(); ++i) {
        const QRectF part(QPointF(xOf(m_spans[i].start), 0), QPointF(xOf(m_spans[i].end), h));
        p.fillRect(part, i % 2 ? QColor(255, 220, 150, 110) : QColor(150, 210, 255, 110));
        p.setPen(palette().text().color());
        p.drawText(part.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(i + 1));
    }
    paintWaveform(p, *m_clip, w, h);
    for (const SentenceSpan& s : m_spans)
        paintMarkers(p, xOf(s.start), xOf(s.end), h);
    if (m_head >= 0)
        paintPlayHead(p, palette(), xOf(m_head), h);
}

void RecordingView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_clip)
        return;
    const double x = event->position().x();
    double best = kGrab + 1;
    m_dragged = -1;
    for (std::size_t i = 0; i < m_spans.size(); ++i)
        for (int edge = 0; edge < 2; ++edge) {
            const double d = std::abs(x - xOf(edge ? m_spans[i].end : m_spans[i].start));
            // The strict comparison lets the earlier marker win a tie: where part 1 ends just as
            // part 2 begins, code 1 (that end) is taken, not code 2.
            if (d <= kGrab && d < best) {
                best = d;
                m_dragged = int(2 * i) + edge;
            }
        }
    if (m_dragged >= 0)
        return;
    const double at = secondsAt(x);
    for (std::size_t i = 0; i < m_spans.size(); ++i)
        if (m_spans[i].start <= at && at < m_spans[i].end)
            emit playRequested(int(i));
}

void RecordingView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragged < 0) {
        bool near = false;
        for (const SentenceSpan& s : m_spans)
            near = near || std::abs(event->position().x() - xOf(s.start)) <= kGrab ||
                   std::abs(event->position().x() - xOf(s.end)) <= kGrab;
        setCursor(near ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    const std::size_t i = std::size_t(m_dragged / 2);
    const double at = secondsAt(event->position().x());
    // A marker stays between its neighbours: parts keep their order and never overlap.
    if (m_dragged % 2 == 0) {
        // With parts at 0 to 2 s and 3 to 5 s, dragging the second start to 1.5 s leaves it at 2
        // s.
        const double low = i > 0 ? m_spans[i - 1].end : 0.0;
        m_spans[i].start = std::clamp(at, low, m_spans[i].end);
    } else {
        const double high = i + 1 < m_spans.size() ? m_spans[i + 1].start : total();
        m_spans[i].end = std::clamp(at, m_spans[i].start, high);
    }
    update();
}

void RecordingView::mouseReleaseEvent(QMouseEvent*) {
    if (m_dragged < 0)
        return;
    m_dragged = -1;
    emit spansMoved(m_spans);
}

} // namespace norvel::studio
