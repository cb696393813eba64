// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pupil's own copy of a video package: a real file (the toggle refuses
// links), shared with the original on disk where the file system can clone
// extents, a plain copy where it cannot.

#include <string>

namespace norvel::launch {

// Copies the open file `sourceFd` to the entry `name` of the folder open at
// `folderFd` (shown as `folderPath` in messages), through a temporary entry
// beside it that is renamed over `name` at the end, so a reader never sees half
// a copy. The copy is readable and writable by the owner only. An empty string
// on success, otherwise what failed.
std::string clonePackage(int sourceFd, int folderFd, const std::string& name,
                         const std::string& folderPath);

// The temporary entry that stands for `name` while it is written: a hidden
// name, which no entry the launcher copies or links bears.
std::string temporaryName(const std::string& name);

} // namespace norvel::launch
