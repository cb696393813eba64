// norvel-pack: the content tool that teachers and the tests use to make and
// inspect the textbook's packages.

#include "tools/pack/content_check.h"
#include "tools/pack/pack_io.h"
#include "tools/pack/package_commands.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("norvel-pack: usage: norvel-pack build OUT.dll TYPE:ID[:LANGUAGE]=FILE... | "
               "list PACKAGE | extract PACKAGE TYPE ID | hotspots DOCUMENT SPREAD | "
               "check FOLDER\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // The image readers (JPEG among them) are plugins, found through the
    // application object; no display is needed.
    QCoreApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    const std::string& command = args[0];
    using namespace norvel::pack;
    if (command == "build" && args.size() >= 2)
        return runBuild(args[1], {args.begin() + 2, args.end()});
    if (command == "list" && args.size() == 2)
        return runList(args[1]);
    if (command == "extract" && args.size() == 4)
        return runExtract(args[1], args[2], args[3]);
    if (command == "hotspots" && args.size() == 3)
        return runHotspots(args[1], args[2]);
    if (command == "check" && args.size() == 2)
        return runCheck(args[1]);
    return usage();
}
