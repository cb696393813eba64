// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The book's container: a ZIP archive written in memory with libzip, its
// entries in the order given, each with the same fixed time, so the same
// entries always give the same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvel::epub {

struct ZipEntry {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool compress = true; // false: stored as it is (the mimetype, pictures, sound, video)
};

// `time` (seconds since 1970, UTC) becomes every entry's modification time.
std::optional<std::vector<std::uint8_t>> writeZip(const std::vector<ZipEntry>& entries,
                                                  std::int64_t time, std::string& error);

} // namespace norvel::epub
