// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas as a screen reader sees it: each sentence of the spread an
// accessible child of static text, in the document's order, with its text as
// name and its rectangle as geometry; the keyboard's sentence is the focus.

class CMyStatic;

namespace canvas_accessible {

// Makes the canvas's accessible interface the one below (once per process).
void install();
// The spread's sentences were read afresh: the old children go.
void sentencesChanged(CMyStatic* canvas);
// The keyboard's sentence moved to `index` while the canvas has the focus.
void focusMoved(CMyStatic* canvas, int index);

} // namespace canvas_accessible
