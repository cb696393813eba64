// SPDX-License-Identifier: GPL-3.0-or-later
// The norvel command: chooses a book, prepares the pupil's own folder for it,
// picks the board's scale factor for the screen and starts the viewer there.

#include "launcher/books.h"
#include "launcher/install_layout.h"
#include "launcher/user_book.h"
#include "logic/about/licence.h"
#include "logic/board/board_scale.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

using namespace norvel::launch;

namespace {

constexpr const char* kUsage =
    "Usage: norvel [DIR]\n"
    "       norvel --list | --help | --version\n"
    "\n"
    "Opens the textbook in DIR (a folder holding BK/, or BK/ itself), or the\n"
    "installed demo book. DIR may also be the name of a book that --list shows.\n"
    "Each book is read through the pupil's own folder\n"
    "$XDG_DATA_HOME/norvel/books/NAME/ (~/.local/share/norvel/books/NAME/).\n"
    "\n"
    "  --list     the installed books and the ones opened before\n"
    "  --help     this text\n"
    "  --version  the version and the licence\n";

// Constructing a QApplication with no display to connect to ends the process, so Gui::get asks
// here first. A variable that is set but empty does not count.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// One application object for the box and the screen, gone before the viewer
// takes over the process.
class Gui {
public:
    Gui(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}
    // Builds the application on the first call that finds a display and returns null when there is
    // none. After close() a further call builds it anew, which lets main still show a box when the
    // viewer fails to start.
    QApplication* get() {
        if (!m_app && hasDisplay()) {
            // The screen's own pixels, whatever scaling the desktop asks of Qt:
            // the factor chosen here is the only one the viewer applies.
            qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
            // Qt reads these while the application is constructed, so they have to be cleared
            // before it.
            for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
                qunsetenv(name);
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
            if (m_translation.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                m_app->installTranslator(&m_translation);
        }
        return m_app.get();
    }
    void close() { m_app.reset(); }

private:
    // A reference, because QApplication keeps the reference to argc that it is given; main's own
    // variable outlives it.
    int& m_argc;
    char** m_argv;
    // Declared before m_app, so that on destruction the application goes first and the translator
    // it may use goes after.
    QTranslator m_translation;
    std::unique_ptr<QApplication> m_app;
};

// In a terminal the message goes to the terminal; started from the desktop,
// where nobody reads standard error, it also shows in a box.
int report(Gui& gui, const std::string& text) {
    std::fprintf(stderr, "norvel: %s\n", text.c_str());
    if (!::isatty(STDERR_FILENO))
        if (gui.get())
            QMessageBox::critical(nullptr, QStringLiteral("norvel"), QString::fromStdString(text));
    // main returns this as its exit status; a wrong argument gives 2 instead.
    return 1;
}

std::string withDetail(const std::string& text, const std::string& detail) {
    return detail.empty() ? text : text + " (" + detail + ")";
}

std::optional<BookSource> bookNamed(const std::string& argument, const InstallLayout& layout,
                                    const std::string& userRoot) {
    // A path comes first: a book folder called demo in the current directory wins over a listed
    // book named demo.
    if (auto source = findBook(argument))
        return source;
    if (argument.find('/') != std::string::npos)
        return std::nullopt;
    // The listed folder goes through findBook again, so an own book whose folder has since gone
    // gives nothing.
    for (const KnownBook& book : knownBooks(layout.booksRoots, userRoot))
        if (book.name == argument)
            return findBook(book.bookDir);
    return std::nullopt;
}

// NORVEL_SCALE, when it holds a factor, fixes it; otherwise the primary
// screen's work area decides, as it is the screen the board is centred on.
std::string scaleFor(Gui& gui) {
    if (const char* fixed = std::getenv(kBoardScaleVariable))
        if (auto factor = parseBoardScale(fixed))
            return formatBoardScale(*factor);
    QApplication* app = gui.get();
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    // With no display, or no screen, there is nothing to measure and the factor is 1.
    if (!screen)
        return formatBoardScale(1.0);
    // The available geometry leaves out panels and docks. It is in the screen's own pixels because
    // get() turned Qt's scaling off.
    const QRect work = screen->availableGeometry();
    return formatBoardScale(boardScaleFactor(work.width(), work.height()));
}

} // namespace

int main(int argc, char** argv) {
    Gui gui(argc, argv);
    std::string argument;
    // Options act as they are met, so the first one that ends the run wins: "norvel DIR --list"
    // lists, and "norvel --bogus --help" stops with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("norvel %s\n%s", version(), norvel::kLicenceNotice);
            return 0;
        }
        if (arg == "--list" || arg == "-l") {
            const InstallLayout layout = findInstallLayout(ownFolder());
            const std::string userRoot =
                userBooksRoot(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
            for (const KnownBook& book : knownBooks(layout.booksRoots, userRoot))
                std::printf("%s\t%s\t%s\n", book.name.c_str(), book.installed ? "installed" : "own",
                            book.bookDir.c_str());
            return 0;
        }
        // A lone "-" is taken as a folder name. A second DIR is refused, since `argument` already
        // holds the first.
        if ((arg.size() > 1 && arg[0] == '-') || !argument.empty()) {
            std::fprintf(stderr, "norvel: unexpected argument %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        argument = arg;
    }

    const InstallLayout layout = findInstallLayout(ownFolder());
    const std::string userRoot = userBooksRoot(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    const std::string wanted = argument.empty() ? layout.demoBook : argument;
    const std::optional<BookSource> source = bookNamed(wanted, layout, userRoot);
    if (!source)
        return report(gui, "there is no book in " + wanted + ": a book is a folder holding BK/");
    if (userRoot.empty())
        return report(gui, "neither XDG_DATA_HOME nor HOME names a folder for your copy of " +
                               source->bookDir);

    // On success the result carries two open descriptors. Nothing here closes lockFd, and it was
    // opened without close-on-exec, so the lock passes to the viewer with execv.
    const PreparedBook prepared = prepareUserBook(*source, userRoot);
    switch (prepared.state) {
    case PrepareState::Ready:
        break;
    case PrepareState::Unreadable:
        return report(
            gui, withDetail("the book in " + prepared.folder + " cannot be read", prepared.detail));
    case PrepareState::AlreadyOpen:
        return report(gui, "this book is already open: " + prepared.folder +
                               " is in use by another window");
    case PrepareState::CopyFailed:
        return report(gui,
                      withDetail("your copy of the book cannot be written in " + prepared.folder,
                                 prepared.detail));
    }

    const std::string scale = scaleFor(gui);
    // scaleFor may have built the application, and execv runs no destructors, so it is taken down
    // here, after the screen has been read.
    gui.close();
    ::setenv(kBoardScaleVariable, scale.c_str(), 1);
    // The descriptor leads to the folder that was prepared and locked, even if its path now names
    // another. The working directory carries over execv; the viewer's path is absolute, so the
    // change does not affect it.
    if (::fchdir(prepared.folderFd) != 0)
        return report(gui, withDetail("cannot enter " + prepared.folder, std::strerror(errno)));
    char name[] = "norvel";
    char* viewerArgs[] = {name, nullptr};
    ::execv(layout.viewer.c_str(), viewerArgs);
    // execv returns only when it fails.
    return report(gui, withDetail("the viewer " + layout.viewer + " cannot be started",
                                  std::strerror(errno)));
}
