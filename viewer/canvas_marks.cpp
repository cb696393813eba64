// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/canvas_marks.h"

#include "logic/reading/take_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace canvas_marks {

namespace {

// Draws the marks laid over the page picture and works out, for each one, the rectangle its
// drawing may touch. The canvas repaints the old and the new rectangle when a mark changes, so an
// area smaller than its drawing would leave stale pixels behind. Each paint function saves and
// restores the painter, since the canvas passes one painter through them in turn.
constexpr int kOutline = 3;
constexpr int kFocusGap = 4;
constexpr int kDot = 12;
constexpr int kBarHeight = 6;
constexpr int kStar = 24;

// A sentence with its top at 10, on a canvas starting at 0, would put the stars at -18, so they go
// below it instead; the right edge is then pulled back inside the canvas.
QRect markPlace(const QRect& sentence, const QRect& canvas) {
    const int width = kStar * norvel::reading::kMostStars;
    QRect place(sentence.left(), sentence.top() - kStar - 4, width, kStar);
    if (place.top() < canvas.top())
        place.moveTop(sentence.bottom() + 4);
    if (place.right() > canvas.right())
        place.moveRight(canvas.right());
    return place;
}

QPolygonF starShape(const QRectF& box) {
    QPolygonF star;
    const QPointF centre = box.center();
    const double outer = box.width() / 2, inner = outer * 0.45;
    for (int k = 0; k < 10; ++k) {
        // Ten corners 36 degrees apart, starting straight up because y grows downwards; even ones
        // lie on the outer radius, odd ones on the inner.
        const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        const double r = k % 2 ? inner : outer;
        star << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    return star;
}

} // namespace

QRect heardArea(const QRect& sentence) {
    return sentence.adjusted(-kOutline, -kOutline, kOutline, kOutline);
}

void paintHeard(QPainter& painter, const QRect& sentence) {
    painter.save();
    QColor fill = kHeard;
    fill.setAlpha(70);
    painter.fillRect(sentence, fill);
    painter.setPen(QPen(kHeard, kOutline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The 3-wide pen is centred on this path, so it reaches 2 pixels outside the sentence, within
    // the 3 of heardArea.
    painter.drawRect(QRectF(sentence).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.restore();
}

QRect focusArea(const QRect& sentence) {
    // The ring sits 4 out and half its 5-wide white pen adds 2.5; 8 covers that 6.5.
    const int out = kFocusGap + 4;
    return sentence.adjusted(-out, -out, out, out);
}

void paintFocus(QPainter& painter, const QRect& sentence) {
    painter.save();
    const QRectF ring = QRectF(sentence).adjusted(-kFocusGap, -kFocusGap, kFocusGap, kFocusGap);
    // A deep blue, apart from the orange of the sentence heard, edged in
    // white so it also shows on a dark page.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(ring);
    painter.setPen(QPen(kFocus, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(ring);
    painter.restore();
}

QRect recordingArea(const QRect& sentence, const QRect& canvas) {
    const QRect dot(sentence.left() - kDot - 4, sentence.top(), kDot, kDot);
    const QRect bar(sentence.left(), sentence.bottom() + 4, sentence.width(), kBarHeight);
    // The bar counts at full length, so its old end is wiped as it shrinks.
    return (dot | bar).adjusted(-1, -1, 1, 1).intersected(canvas);
}

void paintRecording(QPainter& painter, const QRect& sentence, const QRect& canvas, double left) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRect dot(sentence.left() - kDot - 4, sentence.top(), kDot, kDot);
    if (dot.left() < canvas.left())
        dot.moveLeft(sentence.left() + 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 0, 0));
    painter.drawEllipse(dot);
    // Clamped so the bar stays within recordingArea: 0.25 of a 200-pixel sentence gives 50.
    const int length = static_cast<int>(std::lround(sentence.width() * std::clamp(left, 0.0, 1.0)));
    const QRect bar(sentence.left(), sentence.bottom() + 4, length, kBarHeight);
    painter.fillRect(bar, QColor(220, 0, 0));
    painter.restore();
}

QRect markArea(const QRect& sentence, const QRect& canvas) {
    return markPlace(sentence, canvas).adjusted(-1, -1, 1, 1);
}

void paintMark(QPainter& painter, const QRect& sentence, const QRect& canvas, int stars) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect place = markPlace(sentence, canvas);
    for (int k = 0; k < norvel::reading::kMostStars; ++k) {
        const QRectF box(place.left() + k * kStar + 1, place.top() + 1, kStar - 2, kStar - 2);
        painter.setPen(QPen(QColor(120, 70, 0), 1.5));
        // With 2 stars, k 0 and 1 are filled; zero or less fills none.
        painter.setBrush(k < stars ? QColor(255, 200, 0) : QColor(255, 255, 255, 160));
        painter.drawPolygon(starShape(box));
    }
    painter.restore();
}

} // namespace canvas_marks
