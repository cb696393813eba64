// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object. InitInstance is the whole life of the program: the
// single-instance guard, the splash, the main window run modally, the end.

#include "platform/exit_signals.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QTranslator>

class CNorvelApp : public QApplication {
    Q_OBJECT
public:
    // Only argv[0] reaches Qt: the program reads no command line, so options
    // such as -platform or -style that Qt would otherwise obey do nothing.
    CNorvelApp(int argc, char** argv);
    ~CNorvelApp() override;

    // Runs the program; the result is the process's exit code, 0 both when a
    // second copy is refused and after the main window has ended.
    int InitInstance();

    // The 2,500 ms the splash stays alone on screen before the main window is built.
    static constexpr int kSplashPauseMs = 2500;

    // The end of the session (SIGTERM, SIGINT, SIGHUP): the players close,
    // the video packages are stored and the main window's run ends, so
    // InitInstance returns as after the exit sign and the guard goes with it.
    void OnEndSession();

private:
    norvel::SingleInstanceLock m_guard; // held until the process ends
    QTranslator m_qtTexts;              // Qt's own dialog texts in Simplified Chinese
    norvel::ExitSignals m_exitSignals;
    bool m_bEnding = false;
};
