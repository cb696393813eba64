// SPDX-License-Identifier: GPL-3.0-or-later
// The library norvel_res carries the executable's own Qt resources (see
// res/CMakeLists.txt); the resource data itself is linked into every program
// that links the library, through the object libraries that qt_add_resources
// makes. This file only gives the static library a member of its own.
namespace norvel::res {
int ownResourcesLinked() {
    return 1;
}
} // namespace norvel::res
