// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The usage text of every norvel-pack command, in one place: --help prints
// it and the manual page follows it.

#include <string>

namespace norvel::pack {

// The full text for `command` ("build", "make", ...), or for the tool as a
// whole when `command` is empty; nothing for a command the tool lacks.
std::string usageOf(const std::string& command);

// Prints the usage of `command` on standard output; returns 0.
int printHelp(const std::string& command);
// Prints the one-line synopsis of `command` (or all) on standard error; returns 2.
int usageError(const std::string& command);

} // namespace norvel::pack
