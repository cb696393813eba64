// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the canvas draws over the page picture: the sentence being heard, the
// keyboard's focus ring, the recording sign and the mark of a take. Each
// function also gives the area its drawing covers, so the canvas repaints just
// that.

#include <QColor>
#include <QRect>

class QPainter;

namespace canvas_marks {

// One colour for the sentence being heard: a strong orange reads on white
// paper, on photographs and on the dark covers alike.
inline const QColor kHeard(255, 120, 0);

QRect heardArea(const QRect& sentence);
void paintHeard(QPainter& painter, const QRect& sentence);

// The keyboard's ring around its sentence.
inline const QColor kFocus(0, 70, 200);

QRect focusArea(const QRect& sentence);
void paintFocus(QPainter& painter, const QRect& sentence);

// The red dot at the sentence's top-left and, below the sentence, a bar whose
// length is the part of the recording still to come (1 to 0).
QRect recordingArea(const QRect& sentence, const QRect& canvas);
void paintRecording(QPainter& painter, const QRect& sentence, const QRect& canvas, double left);

// Three stars above the sentence (below it at the canvas's top), `stars` of
// them filled.
QRect markArea(const QRect& sentence, const QRect& canvas);
void paintMark(QPainter& painter, const QRect& sentence, const QRect& canvas, int stars);

} // namespace canvas_marks
