// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pupil's own copy of a video package: a real file (the toggle refuses
// links), shared with the original on disk where the file system can clone
// extents, a plain copy where it cannot.

#include <string>

namespace norvel::launch {

// Copies the open file `sourceFd` to `target` through a temporary file beside
// it that is renamed over `target` at the end, so a reader never sees half a
// copy. The copy is readable and writable by the owner only. An empty string
// on success, otherwise what failed.
std::string clonePackage(int sourceFd, const std::string& target);

} // namespace norvel::launch
