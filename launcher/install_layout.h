// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the launcher finds the viewer and the installed books: relative to its
// own folder (the paths the build states for the install tree), in the installed layout (bin/,
// libexec/norvel/, share/norvel/books/) or, when that is not there, in the build tree (the launcher
// in launcher/, the viewer and the demo book's demo/ in the folder above).

#include <string>
#include <vector>

namespace norvel::launch {

// Where a machine's administrator puts books for every pupil outside the
// package's own tree (an install under /usr leaves /usr/local to them).
inline constexpr const char* kLocalBooksRoot = "/usr/local/share/norvel/books";

struct InstallLayout {
    std::string viewer;
    // The folders of books for every pupil, in the order they are searched:
    // the program's own share/norvel/books/ (in the build tree, the folder that
    // holds demo/), then kLocalBooksRoot.
    std::vector<std::string> booksRoots;
    std::string demoBook;
};

InstallLayout findInstallLayout(const std::string& launcherDir);

// The program's version, as the build states it.
const char* version();

// The folder of the running executable ("" when /proc cannot tell).
std::string ownFolder();

} // namespace norvel::launch
