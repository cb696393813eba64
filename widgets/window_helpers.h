// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces of window behaviour that several windows share.

class QEvent;
class QKeyEvent;
class QObject;

namespace norvel {

// A key press of Return or of the keypad's Enter.
bool isEnterKey(const QEvent* event);

// For a window where Enter does nothing: takes an Enter press (true) so that
// no default button or dialog default handling sees it; other keys pass (false).
bool swallowEnter(QKeyEvent* event);

// Stops the timer `timerId` of `owner` if it runs and marks it stopped (0).
void stopTimer(QObject* owner, int& timerId);

} // namespace norvel
