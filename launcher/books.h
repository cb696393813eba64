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

// The books under `installedRoot` (each a folder holding BK/), then the
// pupil's own under `userRoot` that are not installed ones, each by name.
std::vector<KnownBook> knownBooks(const std::string& installedRoot, const std::string& userRoot);

} // namespace norvel::launch
