// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-pack: the content tool that teachers and the tests use to make and
// inspect the textbook's packages.

#include "logic/about/licence.h"
#include "tools/pack/content_check.h"
#include "tools/pack/epub_command.h"
#include "tools/pack/make_command.h"
#include "tools/pack/package_commands.h"
#include "tools/pack/usage.h"
#include "tools/pack/video_commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace norvel::pack;

// The tool reports in its own words, one line per fault; what Qt and its
// image plugins say on the way (a corrupt JPEG's warnings) is not for the teacher.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "norvel-pack: %s\n", qPrintable(message));
}

int dispatch(const std::vector<std::string>& args) {
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end() && !usageOf(command).empty())
        return printHelp(command);
    if (command == "build") {
        const bool raw = !rest.empty() && rest[0] == "--raw";
        const std::size_t first = raw ? 1 : 0;
        if (rest.size() < first + 1)
            return usageError(command);
        return runBuild(rest[first], {rest.begin() + static_cast<long>(first) + 1, rest.end()},
                        raw ? BuildCheck::Raw : BuildCheck::Material);
    }
    if (command == "list" && rest.size() == 1)
        return runList(rest[0]);
    if (command == "extract" && rest.size() == 3)
        return runExtract(rest[0], rest[1], rest[2]);
    if (command == "hotspots" && rest.size() == 2)
        return runHotspots(rest[0], rest[1]);
    if (command == "check" && rest.size() == 1)
        return runCheck(rest[0]);
    if (command == "make")
        return runMake(rest);
    if (command == "store-video" && rest.size() == 2)
        return runStoreVideo(rest[0], rest[1]);
    if (command == "restore-video" && rest.size() == 2)
        return runRestoreVideo(rest[0], rest[1]);
    if (command == "export-epub")
        return runExportEpub(rest);
    return usageError(command);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError({});
    if (args[0] == "--help" || args[0] == "help")
        return printHelp(args.size() > 1 ? args[1] : std::string());
    if (args[0] == "--version") {
        std::printf("norvel-pack %s\n%s", NORVEL_VERSION, norvel::kLicenceNotice);
        return 0;
    }
    // The image readers (JPEG among them) are plugins, found through the
    // application object. Only make draws text (the review pictures), which
    // needs a GUI application; it draws off screen, with no display.
    qInstallMessageHandler(quiet);
    std::unique_ptr<QCoreApplication> app;
    if (args[0] == "make") {
        // The spreads are read in parallel already: Tesseract's own OpenMP
        // threads, one set per spread, would only compete for the cores. The
        // OpenMP runtime reads its limit when it loads, before main, so the
        // tool starts itself once more with the limit set.
        if (!std::getenv("OMP_THREAD_LIMIT")) {
            ::setenv("OMP_THREAD_LIMIT", "1", 1);
            ::execv("/proc/self/exe", argv);
            // Carrying on without the limit is slower, not wrong.
        }
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return dispatch(args);
}
