#include "launcher/install_layout.h"

#include "launcher/install_paths.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace norvel::launch {

InstallLayout findInstallLayout(const std::string& launcherDir) {
    InstallLayout layout;
    layout.viewer = launcherDir + '/' + kViewerFromLauncher;
    layout.booksRoot = launcherDir + '/' + kBooksFromLauncher;
    if (::access(layout.viewer.c_str(), X_OK) != 0) {
        // Installed, the launcher is itself called norvel: never start it again.
        const std::string beside = launcherDir + "/norvel";
        char besideReal[PATH_MAX], self[PATH_MAX];
        const bool isSelf = ::realpath(beside.c_str(), besideReal) &&
                            ::realpath("/proc/self/exe", self) && std::string(besideReal) == self;
        if (!isSelf) {
            layout.viewer = beside;
            layout.booksRoot = launcherDir;
        }
    }
    layout.demoBook = layout.booksRoot + "/demo";
    return layout;
}

std::string ownFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash ? slash : 1);
}

} // namespace norvel::launch
