// norvel-pack: the content tool that teachers and the tests use to make and
// inspect the textbook's packages.

#include "tools/pack/content_check.h"
#include "tools/pack/make_command.h"
#include "tools/pack/package_commands.h"
#include "tools/pack/usage.h"
#include "tools/pack/video_commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace norvel::pack;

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
    return usageError(command);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError({});
    if (args[0] == "--help" || args[0] == "help")
        return printHelp(args.size() > 1 ? args[1] : std::string());
    // The image readers (JPEG among them) are plugins, found through the
    // application object. Only make draws text (the review pictures), which
    // needs a GUI application; it draws off screen, with no display.
    std::unique_ptr<QCoreApplication> app;
    if (args[0] == "make") {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The spreads are read in parallel already; Tesseract's own threads would only compete.
        if (!qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
            qputenv("OMP_THREAD_LIMIT", "1");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return dispatch(args);
}
