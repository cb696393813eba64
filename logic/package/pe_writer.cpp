// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/package/pe_writer.h"

#include "logic/package/pe_names.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <tuple>

namespace norvel::pe {
namespace {

constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kPeOffset = 0x40;
constexpr std::uint32_t kOptionalHeaderSize = 224; // PE32 with 16 data directories
constexpr std::uint32_t kSectionTableOffset = kPeOffset + 4 + 20 + kOptionalHeaderSize;
constexpr std::uint32_t kHeadersSize = kFileAlignment; // everything above fits in 0x200
constexpr std::uint32_t kRsrcRva = kSectionAlignment;
constexpr std::uint32_t kChecksumOffset = kPeOffset + 4 + 20 + 64;
// Far below the 4 GiB an offset can address, and far above any textbook.
constexpr std::size_t kMaxImage = std::size_t{1} << 30;

std::uint32_t alignUp(std::uint32_t v, std::uint32_t a) {
    return (v + a - 1) / a * a;
}

struct Buffer {
    std::vector<std::uint8_t> bytes;
    void put16(std::size_t at, std::uint32_t v) {
        bytes[at] = static_cast<std::uint8_t>(v);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void put32(std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    }
};

std::u16string upperCased(std::u16string name) {
    for (char16_t& c : name)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return name;
}

// A directory entry's key: names sort before ids; names in upper-case code
// unit order (type names are written upper-cased, id names as they stand),
// ids ascending.
struct Key {
    bool isName = false;
    std::u16string name;
    std::uint16_t id = 0;
    friend bool operator<(const Key& a, const Key& b) {
        if (a.isName != b.isName)
            return a.isName;
        if (a.isName) {
            const std::u16string ua = upperCased(a.name), ub = upperCased(b.name);
            return ua != ub ? ua < ub : a.name < b.name;
        }
        return a.id < b.id;
    }
};

Key typeKey(const std::string& type) {
    Key k;
    if (auto number = parseNumericType(type)) {
        k.id = *number;
        return k;
    }
    auto name = utf8ToUtf16(type);
    if (!name || name->empty() || name->size() > 0xFFFF)
        throw std::invalid_argument("bad resource type name: \"" + type + "\"");
    k.isName = true;
    k.name = upperCased(std::move(*name));
    return k;
}

Key idKey(const ResourceInput& input) {
    Key k;
    if (!input.name) {
        k.id = input.id;
        return k;
    }
    auto name = utf8ToUtf16(*input.name);
    if (!name || name->size() > 0xFFFF)
        throw std::invalid_argument("bad resource name: \"" + *input.name + "\"");
    k.isName = true;
    k.name = std::move(*name);
    return k;
}

std::string idText(const ResourceInput& input) {
    return input.name ? *input.name : std::to_string(input.id);
}

using Tree = std::map<Key, std::map<Key, std::map<std::uint16_t, const ResourceInput*>>>;

std::size_t namedCount(const auto& directory) {
    return static_cast<std::size_t>(std::count_if(
        directory.begin(), directory.end(), [](const auto& entry) { return entry.first.isName; }));
}

std::uint32_t directorySize(std::size_t entries) {
    return static_cast<std::uint32_t>(16 + 8 * entries);
}

// The .rsrc section: directories, then data entries, then type names, then the
// data itself, each resource 8-aligned. All offsets are from the section start
// except the data RVAs.

// Where each part of the section begins, and its whole size.
struct SectionLayout {
    std::uint32_t dataEntries = 0; // the directories end here
    std::uint32_t names = 0;       // the type names begin here
    std::uint32_t data = 0;        // the first resource's bytes begin here
    std::size_t size = 0;
};

template <typename Visit> void forEachResource(const Tree& tree, Visit visit) {
    for (const auto& [type, ids] : tree)
        for (const auto& [id, langs] : ids)
            for (const auto& [lang, input] : langs)
                visit(*input);
}

SectionLayout layoutOf(const Tree& tree) {
    std::uint32_t directories = directorySize(tree.size());
    std::size_t leaves = 0;
    for (const auto& [type, ids] : tree) {
        directories += directorySize(ids.size());
        for (const auto& [id, langs] : ids) {
            directories += directorySize(langs.size());
            leaves += langs.size();
        }
    }
    SectionLayout layout;
    layout.dataEntries = directories;
    layout.names = directories + static_cast<std::uint32_t>(16 * leaves);
    std::uint32_t namesEnd = layout.names;
    for (const auto& [type, ids] : tree) {
        if (type.isName)
            namesEnd += static_cast<std::uint32_t>(2 + 2 * type.name.size());
        for (const auto& [id, langs] : ids)
            if (id.isName)
                namesEnd += static_cast<std::uint32_t>(2 + 2 * id.name.size());
    }
    layout.data = alignUp(namesEnd, 8);
    std::size_t total = layout.data;
    forEachResource(tree, [&total](const ResourceInput& input) {
        total = alignUp(static_cast<std::uint32_t>(total), 8) + input.bytes.size();
        if (total > kMaxImage)
            throw std::length_error("resources too large for one package");
    });
    layout.size = total;
    return layout;
}

// Writes the section's parts, each at the next free place of its own area.
class SectionWriter {
public:
    explicit SectionWriter(const SectionLayout& layout)
        : m_nextLeaf(layout.dataEntries), m_nextName(layout.names), m_nextData(layout.data) {
        m_out.bytes.assign(layout.size, 0);
    }

    // A directory of `named` name entries and `ids` id entries; returns where
    // its first entry goes.
    std::uint32_t directory(std::size_t named, std::size_t ids) {
        const std::uint32_t at = m_nextDir;
        m_out.put16(at + 12, static_cast<std::uint32_t>(named));
        m_out.put16(at + 14, static_cast<std::uint32_t>(ids));
        m_nextDir += directorySize(named + ids);
        return at + 16;
    }

    // The entry at `entry` keyed by `key` (a name is written to the names
    // area), leading to the directory written next.
    void directoryEntry(std::uint32_t entry, const Key& key) {
        if (key.isName) {
            m_out.put32(entry, 0x80000000u | m_nextName);
            m_out.put16(m_nextName, static_cast<std::uint32_t>(key.name.size()));
            for (std::size_t i = 0; i < key.name.size(); ++i)
                m_out.put16(m_nextName + 2 + 2 * i, key.name[i]);
            m_nextName += static_cast<std::uint32_t>(2 + 2 * key.name.size());
        } else {
            m_out.put32(entry, key.id);
        }
        m_out.put32(entry + 4, 0x80000000u | m_nextDir);
    }

    // The entry at `entry` for language `lang`, its data entry and its bytes.
    void resource(std::uint32_t entry, std::uint16_t lang, const ResourceInput& input) {
        m_out.put32(entry, lang);
        m_out.put32(entry + 4, m_nextLeaf);
        m_nextData = alignUp(m_nextData, 8);
        m_out.put32(m_nextLeaf, kRsrcRva + m_nextData);
        m_out.put32(m_nextLeaf + 4, static_cast<std::uint32_t>(input.bytes.size()));
        m_nextLeaf += 16;
        std::copy(input.bytes.begin(), input.bytes.end(), m_out.bytes.begin() + m_nextData);
        m_nextData += static_cast<std::uint32_t>(input.bytes.size());
    }

    std::vector<std::uint8_t> take() { return std::move(m_out.bytes); }

private:
    Buffer m_out;
    std::uint32_t m_nextDir = 0;
    std::uint32_t m_nextLeaf;
    std::uint32_t m_nextName;
    std::uint32_t m_nextData;
};

// The type directory, then for each type its id directory, then for each id
// its language directory, depth first, so each directory follows its entry.
std::vector<std::uint8_t> buildSection(const Tree& tree) {
    SectionWriter writer(layoutOf(tree));
    const std::size_t namedTypes = namedCount(tree);
    std::uint32_t typeEntry = writer.directory(namedTypes, tree.size() - namedTypes);
    for (const auto& [type, ids] : tree) {
        writer.directoryEntry(typeEntry, type);
        typeEntry += 8;
        const std::size_t namedIds = namedCount(ids);
        std::uint32_t idEntry = writer.directory(namedIds, ids.size() - namedIds);
        for (const auto& [id, langs] : ids) {
            writer.directoryEntry(idEntry, id);
            idEntry += 8;
            std::uint32_t langEntry = writer.directory(0, langs.size());
            for (const auto& [lang, input] : langs) {
                writer.resource(langEntry, lang, *input);
                langEntry += 8;
            }
        }
    }
    return writer.take();
}

std::uint32_t peChecksum(const std::vector<std::uint8_t>& file) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i + 1 < file.size(); i += 2) {
        if (i == kChecksumOffset || i == kChecksumOffset + 2)
            continue;
        sum += static_cast<std::uint32_t>(file[i] | (file[i + 1] << 8));
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    if (file.size() % 2)
        sum += file.back();
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + file.size());
}

} // namespace

std::vector<std::uint8_t> buildResourceDll(const std::vector<ResourceInput>& resources) {
    Tree tree;
    for (const ResourceInput& r : resources) {
        auto& slot = tree[typeKey(r.type)][idKey(r)][r.language];
        if (slot)
            throw std::invalid_argument("resource " + r.type + ":" + idText(r) + " given twice");
        slot = &r;
    }
    const std::vector<std::uint8_t> section = buildSection(tree);
    const auto virtualSize = static_cast<std::uint32_t>(section.size());
    const std::uint32_t rawSize = alignUp(virtualSize, kFileAlignment);
    const std::uint32_t imageSize =
        kRsrcRva + alignUp(std::max(virtualSize, 1u), kSectionAlignment);

    Buffer f;
    f.bytes.assign(kHeadersSize + rawSize, 0);
    f.bytes[0] = 'M';
    f.bytes[1] = 'Z';
    f.put32(0x3C, kPeOffset);
    std::memcpy(&f.bytes[kPeOffset], "PE\0\0", 4);

    const std::uint32_t coff = kPeOffset + 4;
    f.put16(coff + 0, 0x014C); // i386
    f.put16(coff + 2, 1);      // one section
    f.put16(coff + 16, kOptionalHeaderSize);
    // executable image, line numbers and symbols stripped, 32-bit, DLL
    f.put16(coff + 18, 0x0002 | 0x0004 | 0x0008 | 0x0100 | 0x2000);

    const std::uint32_t opt = coff + 20;
    f.put16(opt + 0, 0x010B);  // PE32
    f.bytes[opt + 2] = 2;      // linker version 2.0
    f.put32(opt + 8, rawSize); // initialised data
    f.put32(opt + 16, 0);      // no entry point: nothing runs on load
    f.put32(opt + 20, kRsrcRva);
    f.put32(opt + 24, kRsrcRva);
    f.put32(opt + 28, 0x10000000); // image base
    f.put32(opt + 32, kSectionAlignment);
    f.put32(opt + 36, kFileAlignment);
    f.put16(opt + 40, 4); // operating system 4.0
    f.put16(opt + 48, 4); // subsystem 4.0
    f.put32(opt + 56, imageSize);
    f.put32(opt + 60, kHeadersSize);
    f.put16(opt + 68, 2); // Windows GUI
    // dynamic base, NX compatible, no SEH: there is no code and nothing to fix up
    f.put16(opt + 70, 0x0040 | 0x0100 | 0x0400);
    f.put32(opt + 72, 0x100000);
    f.put32(opt + 76, 0x1000);
    f.put32(opt + 80, 0x100000);
    f.put32(opt + 84, 0x1000);
    f.put32(opt + 92, 16);
    f.put32(opt + 96 + 2 * 8, kRsrcRva); // resource directory
    f.put32(opt + 96 + 2 * 8 + 4, virtualSize);

    const std::uint32_t sec = kSectionTableOffset;
    std::memcpy(&f.bytes[sec], ".rsrc", 5);
    f.put32(sec + 8, virtualSize);
    f.put32(sec + 12, kRsrcRva);
    f.put32(sec + 16, rawSize);
    f.put32(sec + 20, kHeadersSize);
    f.put32(sec + 36, 0x40000040); // initialised data, readable

    std::copy(section.begin(), section.end(), f.bytes.begin() + kHeadersSize);
    f.put32(kChecksumOffset, peChecksum(f.bytes));
    return std::move(f.bytes);
}

} // namespace norvel::pe
