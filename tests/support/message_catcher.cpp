// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/message_catcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>

namespace norvel::test {

// Polls for message boxes on a timer, recording and closing one active box per tick. wait and
// noneWithin run the event loop so that the timer can fire, and judge by the number of recorded
// boxes.
MessageCatcher::MessageCatcher(int pollMs) {
    connect(&m_timer, &QTimer::timeout, this, &MessageCatcher::poll);
    m_timer.start(pollMs);
}

void MessageCatcher::poll() {
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            ++open;
    // Counted before any box is closed, so stacked boxes are seen together.
    m_maxOpen = std::max(m_maxOpen, open);

    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    CaughtMessage m;
    m.shown = true;
    m.text = box->text();
    m.caption = box->windowTitle();
    m.icon = box->icon();
    // Stored before the click, which may end the box's own event loop and let its owner destroy
    // it.
    m_messages.push_back(m);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

// The count runs from construction, so boxes dismissed before this call are included.
bool MessageCatcher::wait(int count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (this->count() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return this->count() >= count;
}

bool MessageCatcher::noneWithin(int ms) {
    const int before = count();
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return count() == before;
}

CaughtMessage MessageCatcher::last() const {
    return m_messages.empty() ? CaughtMessage{} : m_messages.back();
}

} // namespace norvel::test
