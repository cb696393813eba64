// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/install_layout.h"

#include <climits>
#include <unistd.h>

namespace norvel::launch {

InstallLayout findInstallLayout(const std::string& launcherDir) {
    InstallLayout layout;
    layout.viewer = launcherDir + "/" NORVEL_VIEWER_FROM_BIN;
    std::string ownBooks = launcherDir + "/" NORVEL_BOOKS_FROM_BIN;
    if (::access(layout.viewer.c_str(), X_OK) != 0) {
        // The build tree: the launcher in launcher/, the viewer and demo/ above it.
        const std::string above = launcherDir + "/..";
        // When neither place has an executable viewer, the installed paths stand, and the failure
        // shows when main tries to start it.
        if (::access((above + "/norvel").c_str(), X_OK) == 0) {
            layout.viewer = above + "/norvel";
            ownBooks = above;
        }
    }
    layout.demoBook = ownBooks + "/demo";
    layout.booksRoots = {ownBooks, kLocalBooksRoot};
    return layout;
}

const char* version() {
    return NORVEL_VERSION;
}

std::string ownFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating zero; the returned length alone marks the end of the path.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    // A slash at index 0 is kept: /norvel gives "/", while /usr/bin/norvel gives /usr/bin.
    return slash == std::string::npos ? std::string() : exe.substr(0, slash ? slash : 1);
}

} // namespace norvel::launch
