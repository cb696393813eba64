// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers the norvel-pack commands share: whole-file reads and writes,
// strict number parsing and the one-line failure report.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::pack {

// Prints "norvel-pack: <message>" on standard error; returns the exit code 1.
int fail(const std::string& message);

// The whole file, or nothing (and `error` says why).
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string& error);

// Writes beside `path` first and renames, so a failed write never leaves a
// half-written package under the final name.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error);

// Decimal digits only, within [min, max].
std::optional<long long> parseInteger(std::string_view text, long long min, long long max);

} // namespace norvel::pack
