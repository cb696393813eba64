// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page turn, posted to the main window and handled in queue order.

#include <QEvent>

class TurnPageEvent : public QEvent {
public:
    // lParam 1: next spread; any other value: previous spread.
    explicit TurnPageEvent(long lParam) : QEvent(type()), m_lParam(lParam) {}

    static QEvent::Type type() {
        static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType(1124));
        return t;
    }
    long lParam() const { return m_lParam; }

private:
    long m_lParam;
};
