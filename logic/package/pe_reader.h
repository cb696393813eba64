// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the resource directory of a Windows image (PE32 or PE32+) held in
// memory. Everything in the file is outside input: every offset, size and
// count is checked against the bytes there are before it is used.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::pe {

// A resource type or id as the file stores it: an integer or a name.
struct ResourceName {
    bool isNumber = true;
    std::uint16_t number = 0;
    std::string name; // UTF-8, when !isNumber

    // The number in decimal, or the name.
    std::string text() const;
};

struct ResourceEntry {
    ResourceName type;
    ResourceName id;
    std::uint16_t language = 0;
    std::uint64_t offset = 0; // of the bytes in the file
    std::uint32_t size = 0;
};

class ResourceTable {
public:
    // Nothing when the bytes are no PE image, are truncated, or hold a broken
    // resource directory (loops, shared directories, entries or data outside
    // the file's sections). An image without resources gives an empty table.
    // The table points into `file`, which must outlive it.
    static std::optional<ResourceTable> parse(std::span<const std::uint8_t> file);

    // The same from the first bytes of a file of `fileSize` bytes, for a
    // reader that fetches resource data itself: a table read this way is the
    // one parse() gives for the whole file, its entries locate the data, and
    // bytes() has none. Nothing also when `start` ends before the headers and
    // the directory do; more of the file may then succeed.
    static std::optional<ResourceTable> parseStart(std::span<const std::uint8_t> start,
                                                   std::uint64_t fileSize);

    // Every resource, in directory order (type, then id, then language).
    const std::vector<ResourceEntry>& entries() const { return m_entries; }

    // The resource (type, id): `type` is a name compared case-insensitively or
    // a decimal number ("10", "#10"); of several languages the neutral one (0)
    // wins, then 1033, then the first.
    const ResourceEntry* find(std::string_view type, std::uint16_t id) const;
    std::optional<std::span<const std::uint8_t>> findBytes(std::string_view type,
                                                           std::uint16_t id) const;

    std::span<const std::uint8_t> bytes(const ResourceEntry& entry) const {
        if (entry.offset > m_file.size() || entry.size > m_file.size() - entry.offset)
            return {};
        return m_file.subspan(static_cast<std::size_t>(entry.offset), entry.size);
    }

private:
    std::span<const std::uint8_t> m_file;
    std::vector<ResourceEntry> m_entries;
};

} // namespace norvel::pe
