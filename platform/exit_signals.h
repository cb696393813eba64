// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signals that end a session (SIGTERM at logout or shutdown, SIGHUP when a
// terminal closes, SIGINT from Ctrl+C) turned into a Qt signal on the GUI
// thread. The handler itself only writes a byte into a pipe; the GUI thread
// reads it between events, so the program ends by its own exit path with its
// packages stored instead of dying wherever the signal hit it.

#include <QObject>

class QSocketNotifier;

namespace norvel {

class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override; // puts the previous handlers back

    // Installs the handlers; false when the pipe cannot be made (the signals
    // then keep their default action). Only one instance may be installed.
    bool install();
    bool installed() const { return m_notifier != nullptr; }

    // Sleeps for up to `ms` milliseconds without handling any event, as a pause
    // that shows a window does, but wakes as soon as an end signal arrives: it
    // is then emitted (received) before this returns true.
    bool sleepUnlessEnded(int ms);

signals:
    // Once per signal delivered, on the GUI thread.
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace norvel
