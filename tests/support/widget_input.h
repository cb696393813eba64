// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test helpers: input to widgets and letting its effects arrive.

#include <QPoint>

class QWidget;

namespace norvel::test {

// Delivers the posted events and processes what they cause, a few rounds
// over, so that a posted page turn and the draw it asks for have both run.
void settle();

// The centre of the widget, in its own coordinates.
QPoint middle(const QWidget* widget);

// A left press in the middle of `button`, then its release: over the button,
// or, as when a box the press opened took the mouse, away from it on its
// window. Settles after each. Boxes the press opens are for the caller's
// MessageCatcher to dismiss.
void pressButton(QWidget* button, bool releaseOver = true);

// Mouse input straight to a widget, through its event filters, without the
// synthesized moves of the window system.
void sendMove(QWidget* widget, QPoint point);
void sendClick(QWidget* widget, QPoint point);

} // namespace norvel::test
