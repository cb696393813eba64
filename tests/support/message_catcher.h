// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test helper: dismisses the message boxes a test provokes and records them.
//
// While a MessageCatcher lives, a timer polls QApplication::activeModalWidget()
// every few milliseconds; each QMessageBox it finds is recorded (text, icon,
// caption) and closed with its OK button. Polling also runs inside the box's own
// nested event loop, so an action that opens a box synchronously returns once
// the box is dismissed.
//
//   norvel::test::MessageCatcher catcher;
//   QTest::mouseClick(button, Qt::LeftButton);      // opens a box, returns after it
//   QVERIFY(catcher.wait());                         // also waits for posted boxes
//   QCOMPARE(catcher.last().text, QString("第一页"));

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

namespace norvel::test {

struct CaughtMessage {
    bool shown = false; // false: no box came within the time allowed
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class MessageCatcher : public QObject {
    Q_OBJECT
public:
    explicit MessageCatcher(int pollMs = 5);

    // Processes events until `count` boxes in all have been dismissed or the
    // time runs out; true when they were.
    bool wait(int count = 1, int timeoutMs = 5000);
    // Processes events for `ms` and tells whether any box was shown meanwhile
    // (use to check that an action shows nothing, also nothing posted).
    bool noneWithin(int ms = 100);

    int count() const { return static_cast<int>(m_messages.size()); }
    const std::vector<CaughtMessage>& messages() const { return m_messages; }
    // The newest box; shown is false when there was none.
    CaughtMessage last() const;
    // The most boxes that were open at the same time (1 unless boxes stacked).
    int maxOpenAtOnce() const { return m_maxOpen; }

private:
    void poll();

    QTimer m_timer;
    std::vector<CaughtMessage> m_messages;
    int m_maxOpen = 0;
};

} // namespace norvel::test
