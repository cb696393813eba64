// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the launcher finds the viewer and the installed books: relative to its
// own folder (the paths the build states for the install tree), in the installed layout (bin/,
// libexec/norvel/, share/norvel/books/) or, when that is not there, in the build tree (the launcher
// in launcher/, the viewer and the demo book's demo/ in the folder above).

#include <string>

namespace norvel::launch {

struct InstallLayout {
    std::string viewer;
    std::string booksRoot;
    std::string demoBook;
};

InstallLayout findInstallLayout(const std::string& launcherDir);

// The program's version, as the build states it.
const char* version();

// The folder of the running executable ("" when /proc cannot tell).
std::string ownFolder();

} // namespace norvel::launch
