// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/norvel_app.h"

#include "app/splash_wnd.h"
#include "logic/board/board_scale.h"
#include "logic/package/resource_ids.h"
#include "platform/memory_return.h"
#include "platform/own_resources.h"
#include "player/my_dialog_full.h"
#include "player/my_video_dialog.h"
#include "player/set_video_package_state.h"
#include "viewer/norvel_dlg.h"
#include "widgets/device_paint.h"
#include "widgets/message_box.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QPointer>
#include <QThread>
#include <string>

namespace {

struct BareCommandLine {
    int argc = 1;
    std::string program = "norvel";
    char* argv[2] = {nullptr, nullptr};
    double boardScale = 1.0; // the factor handed to Qt
};

BareCommandLine& bareCommandLine() {
    static BareCommandLine line;
    return line;
}

// Runs before the QApplication base exists: what Qt reads at its construction
// (the command line, the scaling environment) has to be settled here.
int& prepareStart(int argc, char** argv) {
    BareCommandLine& line = bareCommandLine();
    if (argc > 0 && argv && argv[0] && argv[0][0])
        line.program = argv[0];
    line.argv[0] = line.program.data();
    line.argv[1] = nullptr;
    line.argc = 1;

    // Before Qt or the media player start a thread of their own.
    norvel::boundMallocArenas();

    // The board is laid out in logical pixels, 1100 x 723, whatever the
    // desktop's own scaling; only the factor the launcher chose for the
    // screen enlarges it, and without one it stays 1100 x 723 device pixels.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
          "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_DEVICE_PIXEL_RATIO", "QT_USE_PHYSICAL_DPI"})
        qunsetenv(name);
    const QByteArray chosen = qgetenv(norvel::launch::kBoardScaleVariable);
    line.boardScale = 1.0;
    if (const auto factor = norvel::launch::parseBoardScale(chosen.toStdString())) {
        qputenv("QT_SCALE_FACTOR", norvel::launch::formatBoardScale(*factor).c_str());
        line.boardScale = *factor;
    }
    return line.argc;
}

} // namespace

CNorvelApp::CNorvelApp(int argc, char** argv)
    : QApplication(prepareStart(argc, argv), bareCommandLine().argv) {
    // The interface is Chinese whatever the locale says: the standard buttons
    // of the message boxes read "确定", not "OK".
    if (m_qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTexts);
    // Qt paints nothing below one device pixel per logical one: on a board
    // smaller than its own size the widgets' pictures are fitted to it here.
    if (bareCommandLine().boardScale < 1.0 && norvel::painterNeedsFitting())
        installEventFilter(new norvel::SmallScalePaint(this));
    connect(&m_exitSignals, &norvel::ExitSignals::received, this, &CNorvelApp::OnEndSession);
}

CNorvelApp::~CNorvelApp() = default;

int CNorvelApp::InitInstance() {
    // The program's life is this function, not a loop of the application's own:
    // a window closing while the main window is hidden must not end it.
    setQuitOnLastWindowClosed(false);
    setWindowIcon(norvel::loadIcon(norvel::res::kIconApp));

    // Installed before anything opens a package, so no signal can end the
    // process between making a package playable and storing it again.
    m_exitSignals.install();

    // Where no safe place for the lock exists, the program runs unguarded
    // rather than refusing the pupil altogether.
    if (m_guard.acquire() == norvel::InstanceGuard::AlreadyRunning) {
        norvel::showMessage(nullptr, QStringLiteral("您已经运行了本软件！"), QMessageBox::Warning);
        return 0;
    }

    // The splash looks after itself from here on; the pointer only makes sure
    // it is gone by the time the program ends. It is on screen, painted, once
    // constructed, so the pause shows it. An end signal during the pause ends
    // the program there.
    QPointer<CSplashWnd> splash = new CSplashWnd();
    splash->show();
    if (m_exitSignals.sleepUnlessEnded(kSplashPauseMs) || m_bEnding) {
        delete splash.data();
        return 0;
    }

    {
        CNorvelDlg dlg;
        dlg.DoModal();
    }
    delete splash.data();
    return 0;
}

void CNorvelApp::OnEndSession() {
    if (m_bEnding)
        return;
    m_bEnding = true;
    // The players let go of their packages first: the dialog's through its
    // close steps, the full-screen window's through its own, which also
    // stores the packages.
    for (QWidget* window : topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CMyVideoDialog*>(window))
            dialog->OnClose();
    }
    CNorvelDlg* main = CNorvelDlg::mainWindow();
    if (main != nullptr && main->fullDialog() != nullptr && main->fullDialog()->isVisible())
        main->fullDialog()->OnClose();
    norvel::video::StoreVideoPackages(nullptr);
    m_guard.release();
    // Every running loop ends, the nested ones (the dialog, a message box)
    // included, and the main window's run returns.
    exit(0);
}

#include "moc_norvel_app.cpp"
