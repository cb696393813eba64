// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/window_helpers.h"

#include <QKeyEvent>
#include <QObject>

namespace norvel {

bool isEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    // Key_Return is the main key, Key_Enter the keypad's.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool swallowEnter(QKeyEvent* event) {
    if (!isEnterKey(event))
        return false;
    // An accepted key event does not propagate to the parent widget.
    event->accept();
    return true;
}

void stopTimer(QObject* owner, int& timerId) {
    if (timerId != 0) {
        owner->killTimer(timerId);
        // Zero means no timer, so a second call does nothing.
        timerId = 0;
    }
}

} // namespace norvel
