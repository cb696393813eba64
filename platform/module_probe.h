// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For tests: how the module registry's counts change, so a test can tell how
// many times a package is loaded at any moment.

#include <sys/types.h>

namespace norvel::module_probe {

// Tells `watcher` of every change of a package's count from now on: the
// identity of its file and the count it now has (0: released and closed),
// while the registry is locked. One watcher at a time; null (the program's
// case) tells nobody.
using LoadWatcher = void (*)(dev_t device, ino_t inode, int count);
void watchLoads(LoadWatcher watcher);

} // namespace norvel::module_probe
