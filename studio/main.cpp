// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-studio [BOOK]: the teacher's studio, opening BOOK (a folder holding
// BK/, or BK/ itself) when one is named.

#include "logic/about/licence.h"
#include "studio/model/book_save.h"
#include "studio/studio_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Answered before any window system is asked for, as the other programs do.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("norvel-studio %s\n%s", NORVEL_VERSION, norvel::kLicenceNotice);
            return 0;
        }
    QApplication app(argc, argv);
    // The locale's language where the studio has it (Chinese), English otherwise;
    // Qt's own strings (the standard buttons) likewise.
    QTranslator own, qt;
    if (own.load(QLocale(), "norvel-studio", "_", ":/i18n"))
        QApplication::installTranslator(&own);
    if (qt.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt);
    QApplication::setApplicationName("norvel-studio");
    QApplication::setApplicationDisplayName(QApplication::translate("main", "Norvel Studio"));
    QApplication::setApplicationVersion(NORVEL_VERSION);
    QApplication::setDesktopFileName("org.norvel.Studio");
    QApplication::setWindowIcon(QIcon::fromTheme("norvel-studio"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QApplication::translate("main", "Correct the hotspots and sounds of a Norvel book."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        "screenshot",
        QApplication::translate("main", "Write a picture of the window with the book's first "
                                        "hotspot selected to FILE, then end."),
        "FILE");
    parser.addOption(screenshot);
    parser.addPositionalArgument(
        "book", QApplication::translate("main", "A folder holding BK/, or BK/ itself."));
    parser.process(app);

    norvel::studio::StudioWindow window;
    window.setUsersRoot(norvel::studio::viewerBooksRoot());
    window.show();
    const QStringList books = parser.positionalArguments();
    if (!books.isEmpty())
        window.openBook(books.first());
    if (parser.isSet(screenshot)) {
        window.selectHotspot(0);
        QApplication::processEvents();
        return window.grab().save(parser.value(screenshot)) ? 0 : 1;
    }
    return QApplication::exec();
}
