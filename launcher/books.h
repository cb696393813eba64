// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding books: a folder named on the command line, the books installed
// with the program, and the ones the pupil has opened before.

#include "launcher/user_book.h"

#include <optional>
#include <string>
#include <vector>

namespace norvel::launch {

// `dir` is a folder holding BK/, or BK/ itself; its absolute, link-free form
// is used from here on. Nothing when there is no such folder.
std::optional<BookSource> findBook(const std::string& dir);

struct KnownBook {
    std::string name;
    std::string bookDir;
    bool installed = false;
};

// The books for every pupil under each of `installedRoots` in turn (each a
// folder holding BK/, named after the folder; a name found under an earlier
// root hides the same name under a later one), then the pupil's own under
// `userRoot` that are not installed ones, each by name.
std::vector<KnownBook> knownBooks(const std::vector<std::string>& installedRoots,
                                  const std::string& userRoot);

} // namespace norvel::launch
