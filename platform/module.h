// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resource modules: content packages (Windows resource-only DLLs) held open
// read-only and counted by file identity, and the executable's own resources.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvel {

struct Module;
// A loaded package. Null stands for the executable's own resources, which are
// Qt resources at ":/res/<TYPE>/<id>" (BITMAP, WAVE, ICON).
using HMODULE = Module*;

// Opens the package at `path` exactly as given (relative paths resolve against
// the current directory). Opening a file that is already loaded returns the same
// handle with its count raised. Returns null when the file is missing or not a
// valid package.
HMODULE loadModule(const std::string& path);

// Lowers the count; closes the file when it reaches zero. Null: no effect.
void freeModule(HMODULE module);

// A copy of the bytes of resource (type, id). Type names compare
// case-insensitively; of several languages the neutral one wins, then 1033,
// then the first. Nothing when the package's file was changed since it was
// loaded: a package rewritten underneath reads as a damaged one. The buffer's
// data() is never null, even for an empty resource.
std::optional<std::vector<std::uint8_t>> findResource(HMODULE module, std::string_view type,
                                                      std::uint16_t id);

// Whether the package lists resource (type, id), without reading its bytes.
bool hasResource(HMODULE module, std::string_view type, std::uint16_t id);

} // namespace norvel

using norvel::HMODULE;
