// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For readers that take a path: each input is written to one file of the run
// (made on first use, removed at exit) and its path returned.

#include <cstddef>
#include <cstdint>
#include <string>

namespace norvel::fuzz {

const std::string& writeInputFile(const std::uint8_t* data, std::size_t size);

} // namespace norvel::fuzz
