#include "app/norvel_app.h"

#include "app/splash_wnd.h"
#include "platform/message_box.h"
#include "platform/own_resources.h"
#include "res/resource_ids.h"
#include "viewer/norvel_dlg.h"

#include <QIcon>
#include <QPointer>
#include <QThread>
#include <string>

namespace {

struct BareCommandLine {
    int argc = 1;
    std::string program = "norvel";
    char* argv[2] = {nullptr, nullptr};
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

    // The board is laid out in device pixels: 1100 x 723 stays 1100 x 723.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
          "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_DEVICE_PIXEL_RATIO", "QT_USE_PHYSICAL_DPI"})
        qunsetenv(name);
    return line.argc;
}

} // namespace

CNorvelApp::CNorvelApp(int argc, char** argv)
    : QApplication(prepareStart(argc, argv), bareCommandLine().argv) {}

CNorvelApp::~CNorvelApp() = default;

int CNorvelApp::InitInstance() {
    // The program's life is this function, not a loop of the application's own:
    // a window closing while the main window is hidden must not end it.
    setQuitOnLastWindowClosed(false);
    setWindowIcon(norvel::loadIcon(norvel::res::kIconApp));

    // Where no safe place for the lock exists, the program runs unguarded
    // rather than refusing the pupil altogether.
    if (m_guard.acquire() == norvel::InstanceGuard::AlreadyRunning) {
        norvel::showMessage(nullptr, QStringLiteral("您已经运行了本软件！"), QMessageBox::Warning);
        return 0;
    }

    // The splash looks after itself from here on; the pointer only makes sure
    // it is gone by the time the program ends. It is on screen, painted, once
    // constructed, so the pause shows it.
    QPointer<CSplashWnd> splash = new CSplashWnd();
    splash->show();
    QThread::msleep(kSplashPauseMs);

    {
        CNorvelDlg dlg;
        dlg.DoModal();
    }
    delete splash.data();
    return 0;
}

#include "moc_norvel_app.cpp"
