// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/widget_input.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace norvel::test {

// Drives widgets with mouse input and lets the results arrive. pressButton goes through QTest and
// settles by itself, while sendMove and sendClick deliver events directly and return at once, so
// posted effects wait until the caller runs settle.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QPoint middle(const QWidget* widget) {
    return widget->rect().center();
}

void pressButton(QWidget* button, bool releaseOver) {
    QTest::mouseMove(button, middle(button));
    QTest::mousePress(button, Qt::LeftButton, {}, middle(button));
    // Effects posted by the press run before the release is sent, so a box it opens comes up while
    // the button is still held.
    settle();
    if (releaseOver)
        QTest::mouseRelease(button, Qt::LeftButton, {}, middle(button));
    else
        QTest::mouseRelease(button->window(), Qt::LeftButton, {}, QPoint(550, 20));
    settle();
}

void sendMove(QWidget* widget, QPoint point) {
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void sendClick(QWidget* widget, QPoint point) {
    QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The buttons argument gives the state after the event: left is held during the press and
    // nothing is held at the release.
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget->mapToGlobal(point),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace norvel::test
