#pragma once
// Resource modules: content packages (Windows resource-only DLLs) mapped
// read-only and counted by file identity, and the executable's own resources.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// Lowers the count; unmaps the file when it reaches zero. Null: no effect.
void freeModule(HMODULE module);

// The bytes of resource (type, id). Type names compare case-insensitively; of
// several languages the neutral one wins, then 1033, then the first. The bytes
// stay valid until the module's last release.
std::optional<std::span<const std::uint8_t>> findResource(HMODULE module, std::string_view type,
                                                          std::uint16_t id);

// For tests: how many times the file at `path` is loaded now (0: not loaded).
int moduleLoadCount(const std::string& path);

} // namespace norvel

using norvel::HMODULE;
