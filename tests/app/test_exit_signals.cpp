// SPDX-License-Identifier: GPL-3.0-or-later
// The session's end signals reach the GUI thread as a Qt signal instead of
// killing the process, also once SDL has opened the sound device, and the
// previous handlers come back when the handlers are taken down.

#include "platform/exit_signals.h"
#include "platform/sound_probe.h"

#include <QSignalSpy>
#include <QtTest>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

using norvel::ExitSignals;

namespace {

using Handler = void (*)(int);

Handler currentHandler(int signalNumber) {
    struct sigaction now {};
    ::sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

} // namespace

class TestExitSignals : public QObject {
    Q_OBJECT
private slots:
    void eachEndSignalArrivesOnTheGuiThread_data();
    void eachEndSignalArrivesOnTheGuiThread();
    void soundDeviceLeavesTheHandlersAlone();
    void previousHandlersComeBack();
    void aPauseEndsWithTheSignal();
};

void TestExitSignals::eachEndSignalArrivesOnTheGuiThread_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM: logout, shutdown") << int(SIGTERM);
    QTest::newRow("SIGINT: Ctrl+C") << int(SIGINT);
    QTest::newRow("SIGHUP: terminal closed") << int(SIGHUP);
}

void TestExitSignals::eachEndSignalArrivesOnTheGuiThread() {
    QFETCH(int, signalNumber);
    ExitSignals handlers;
    QVERIFY(handlers.install());
    QSignalSpy spy(&handlers, &ExitSignals::received);
    // Two at once: neither is lost, and the process lives on to handle them.
    ::raise(signalNumber);
    ::raise(signalNumber);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 2000);
    QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
}

void TestExitSignals::soundDeviceLeavesTheHandlersAlone() {
    // SDL puts handlers of its own on SIGINT and SIGTERM where it finds the
    // default action; those would turn the signal into an event nobody reads.
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    QVERIFY2(norvel::sound_probe::startCapture(), "no audio device, not even the dummy one");
    norvel::sound_probe::stopCapture();
    QVERIFY(currentHandler(SIGTERM) == SIG_DFL);
    QVERIFY(currentHandler(SIGINT) == SIG_DFL);

    ExitSignals handlers;
    QVERIFY(handlers.install());
    QSignalSpy spy(&handlers, &ExitSignals::received);
    ::raise(SIGTERM);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 2000);
}

void TestExitSignals::previousHandlersComeBack() {
    ::signal(SIGHUP, SIG_IGN);
    {
        ExitSignals handlers;
        QVERIFY(handlers.install());
        QVERIFY(currentHandler(SIGHUP) != SIG_IGN);
        ExitSignals second;
        QVERIFY(!second.install()); // one set of handlers per process
    }
    QVERIFY(currentHandler(SIGHUP) == SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}

void TestExitSignals::aPauseEndsWithTheSignal() {
    ExitSignals handlers;
    QVERIFY(handlers.install());
    QSignalSpy spy(&handlers, &ExitSignals::received);
    QVERIFY(!handlers.sleepUnlessEnded(20));
    QCOMPARE(spy.count(), 0);
    // From another thread, as a signal from outside comes at any moment.
    std::thread sender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(::getpid(), SIGTERM);
    });
    // A pause far longer than any test may wait: only the signal can end it.
    const bool ended = handlers.sleepUnlessEnded(10 * 60 * 1000);
    sender.join();
    QVERIFY(ended);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), int(SIGTERM));
}

QTEST_GUILESS_MAIN(TestExitSignals)
#include "test_exit_signals.moc"
