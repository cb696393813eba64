// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// norvel-pack export-epub: a content folder as an EPUB 3 book for tablets,
// phones and reading apps (tools/epub/ does the work).

#include <string>
#include <vector>

namespace norvel::pack {

// BOOK OUT.epub [--title T] [--author A] [--lang L] [--cover PAGE]
// [--modified DATE] [--no-videos] [--force]
int runExportEpub(const std::vector<std::string>& arguments);

} // namespace norvel::pack
