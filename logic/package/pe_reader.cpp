// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/package/pe_reader.h"

#include "logic/package/pe_names.h"

#include <unordered_set>

namespace norvel::pe {
namespace {

// Bounds-checked little-endian reads over a byte range; all arithmetic in 64
// bits so that no offset from the file can wrap. The range may hold only the
// start of a longer one (`size`): reads need the bytes themselves (`has`),
// while ranges that are only located need no more than to lie within `size`
// (`within`).
class Bytes {
public:
    // The whole range is present, so has and within agree.
    explicit Bytes(std::span<const std::uint8_t> data) : Bytes(data, data.size()) {}
    // Bytes beyond the stated size are cut off, so whatever has accepts, within accepts too.
    Bytes(std::span<const std::uint8_t> data, std::uint64_t size)
        : m_data(data.first(std::min<std::uint64_t>(data.size(), size))), m_size(size) {}
    std::uint64_t size() const { return m_size; }
    // Compares the position first and then subtracts, so that a huge position or length cannot
    // wrap a sum. An empty read at the very end is allowed.
    bool has(std::uint64_t at, std::uint64_t len) const {
        return at <= m_data.size() && len <= m_data.size() - at;
    }
    bool within(std::uint64_t at, std::uint64_t len) const {
        return at <= m_size && len <= m_size - at;
    }
    std::optional<std::uint8_t> u8(std::uint64_t at) const {
        if (!has(at, 1))
            return std::nullopt;
        return m_data[at];
    }
    // The part from `at` on, `len` long as far as it goes.
    Bytes sub(std::uint64_t at, std::uint64_t len) const {
        // A part that begins after the present bytes holds none of them but keeps its size,
        // clamped to the parent's. Locating inside it still works while reads give nothing.
        const std::uint64_t present = at < m_data.size() ? m_data.size() - at : 0;
        return Bytes(present ? m_data.subspan(at) : std::span<const std::uint8_t>{},
                     std::min(len, at <= m_size ? m_size - at : 0));
    }
    std::optional<std::uint16_t> u16(std::uint64_t at) const {
        if (!has(at, 2))
            return std::nullopt;
        return static_cast<std::uint16_t>(m_data[at] | (m_data[at + 1] << 8));
    }
    std::optional<std::uint32_t> u32(std::uint64_t at) const {
        // Both halves are bounds-checked, so a word that is cut in the middle gives nothing.
        auto lo = u16(at);
        auto hi = u16(at + 2);
        if (!lo || !hi)
            return std::nullopt;
        return static_cast<std::uint32_t>(*lo) | (static_cast<std::uint32_t>(*hi) << 16);
    }

private:
    std::span<const std::uint8_t> m_data;
    std::uint64_t m_size = 0;
};

// Addresses from rva on, for length bytes, correspond one to one to file positions from fileOffset
// on.
struct Section {
    std::uint64_t rva = 0;
    std::uint64_t length = 0; // bytes of the section that the file holds and the image maps
    std::uint64_t fileOffset = 0;
};

// This top bit has two uses: in an entry's first field it marks a name instead of a number, in its
// second a subdirectory instead of a data entry.
constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr int kLevels = 3; // type, id, language

// Walks the resource tree depth first and appends one entry per leaf, carrying the type and id
// found on the way down. Offsets within the tree count from its start (m_rsrc), while the data
// addresses in leaves are image addresses that go through the sections. The visited set is not
// cleared, so a parser serves for one run.
class Parser {
public:
    Parser(const Bytes& file, std::vector<Section> sections, std::uint64_t rsrcOffset,
           std::uint64_t rsrcLength)
        : m_file(file), m_sections(std::move(sections)), m_rsrc(file.sub(rsrcOffset, rsrcLength)) {}

    // The root directory is at offset 0 of the tree. On failure, out may already hold the entries
    // found before the bad one.
    bool run(std::vector<ResourceEntry>& out) { return directory(0, 1, {}, {}, out); }

private:
    // Where `length` bytes at `rva` lie in the file, if one section holds them all.
    std::optional<std::uint64_t> map(std::uint64_t rva, std::uint64_t length) const {
        // A section at rva 0x2000 with length 0x300 and file offset 0x800 maps 0x2010 to 0x810.
        // The order of the tests matters: each subtraction is only reached once it cannot go below
        // zero.
        for (const Section& s : m_sections)
            if (rva >= s.rva && rva - s.rva <= s.length && length <= s.length - (rva - s.rva))
                return s.fileOffset + (rva - s.rva);
        return std::nullopt;
    }

    std::optional<ResourceName> name(std::uint32_t field) const {
        ResourceName n;
        if (!(field & kSubdirectory)) {
            // Numeric names are 16 bits wide, so set bits above them make the entry malformed.
            if (field > 0xFFFF)
                return std::nullopt;
            n.number = static_cast<std::uint16_t>(field);
            return n;
        }
        const std::uint64_t at = field & ~kSubdirectory;
        // A name is stored as a 16-bit count followed by that many UTF-16 units, hence two bytes
        // for each in the range check.
        auto length = m_rsrc.u16(at);
        if (!length || !m_rsrc.has(at + 2, 2ull * *length))
            return std::nullopt;
        std::u16string units;
        units.reserve(*length);
        // The range check above covers all units, so the fallback value is not reached.
        for (std::uint64_t i = 0; i < *length; ++i)
            units.push_back(static_cast<char16_t>(m_rsrc.u16(at + 2 + 2 * i).value_or(0)));
        // An unpaired surrogate makes the name unreadable and so fails the whole parse.
        auto utf8 = utf16ToUtf8(units);
        if (!utf8)
            return std::nullopt;
        n.isNumber = false;
        n.name = std::move(*utf8);
        return n;
    }

    bool directory(std::uint64_t at, int level, const ResourceName& type, const ResourceName& id,
                   std::vector<ResourceEntry>& out) {
        // A directory reached twice is a loop or a shared subtree; either would
        // let a small file describe an endless or enormous tree.
        if (!m_visited.insert(at).second)
            return false;
        // The two counts end the 16-byte directory header; named and numbered entries follow it as
        // one array of 8-byte records, read alike here.
        auto named = m_rsrc.u16(at + 12);
        auto ids = m_rsrc.u16(at + 14);
        if (!named || !ids)
            return false;
        const std::uint64_t count = std::uint64_t{*named} + *ids;
        // Checking the whole array first refuses a false count before any entry is followed.
        if (!m_rsrc.has(at + 16, 8 * count))
            return false;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t entry = at + 16 + 8 * i;
            auto field = m_rsrc.u32(entry);
            auto targetField = m_rsrc.u32(entry + 4);
            if (!field || !targetField)
                return false;
            auto key = name(*field);
            const std::uint32_t target = *targetField;
            if (!key)
                return false;
            const bool sub = (target & kSubdirectory) != 0;
            // Levels 1 and 2 must lead to subdirectories and level 3 to data, which also keeps the
            // recursion at three directories deep.
            if (sub != (level < kLevels))
                return false;
            // The key's meaning depends on the level: type here, id on the next, language at the
            // leaf. One bad entry anywhere fails the whole tree.
            if (level == 1 && !directory(target & ~kSubdirectory, 2, *key, {}, out))
                return false;
            if (level == 2 && !directory(target & ~kSubdirectory, 3, type, *key, out))
                return false;
            if (level == kLevels && !leaf(target, type, id, *key, out))
                return false;
        }
        return true;
    }

    bool leaf(std::uint64_t at, const ResourceName& type, const ResourceName& id,
              const ResourceName& language, std::vector<ResourceEntry>& out) const {
        auto rva = m_rsrc.u32(at);
        auto size = m_rsrc.u32(at + 4);
        if (!rva || !size || !language.isNumber)
            return false;
        // The leaf gives an image address, not an offset in the tree, so it has to be mapped
        // through the sections.
        auto offset = map(*rva, *size);
        // Only the position is checked, not the presence of the bytes: when just the start of a
        // file was given, the data may lie beyond it.
        if (!offset || !m_file.within(*offset, *size))
            return false;
        out.push_back({type, id, language.number, *offset, *size});
        return true;
    }

    Bytes m_file;
    std::vector<Section> m_sections;
    Bytes m_rsrc;
    // Offsets of the directories entered so far, counted from the start of the tree.
    std::unordered_set<std::uint64_t> m_visited;
};

} // namespace

std::string ResourceName::text() const {
    return isNumber ? std::to_string(number) : name;
}

std::optional<ResourceTable> ResourceTable::parse(std::span<const std::uint8_t> file) {
    // Having the whole file is the case in which the start is as long as the file. Only this path
    // sets m_file; parseStart alone leaves it as it was constructed.
    auto table = parseStart(file, file.size());
    if (table)
        table->m_file = file;
    return table;
}

std::optional<ResourceTable> ResourceTable::parseStart(std::span<const std::uint8_t> start,
                                                       std::uint64_t fileSize) {
    const Bytes f(start, fileSize);
    // Requires the full 64-byte DOS header to be present, which is why the read at 0x3C below can
    // be dereferenced unchecked.
    if (f.size() < 64 || !f.has(0, 64) || start[0] != 'M' || start[1] != 'Z')
        return std::nullopt;
    const std::uint64_t pe = *f.u32(0x3C);
    // 24 bytes are the 4-byte signature and the 20-byte COFF header; having them makes the two
    // count reads below valid.
    if (!f.has(pe, 24) || start[pe] != 'P' || start[pe + 1] != 'E' || start[pe + 2] != 0 ||
        start[pe + 3] != 0)
        return std::nullopt;
    const std::uint64_t coff = pe + 4;
    const std::uint16_t sectionCount = *f.u16(coff + 2);
    const std::uint16_t optionalSize = *f.u16(coff + 16);
    const std::uint64_t opt = coff + 20;
    // At least two bytes are needed for the magic number that tells the header kinds apart.
    if (!f.has(opt, optionalSize) || optionalSize < 2)
        return std::nullopt;

    // Where the data directories begin in the optional header and where their count stands; both
    // differ between the two header kinds.
    std::uint64_t directories = 0;
    std::uint64_t directoryCountAt = 0;
    switch (*f.u16(opt)) {
    case 0x010B: // PE32
        directories = 96;
        directoryCountAt = 92;
        break;
    case 0x020B: // PE32+
        directories = 112;
        directoryCountAt = 108;
        break;
    default:
        return std::nullopt;
    }
    // The count sits in the four bytes just before the directories, so this check covers reading
    // it as well.
    if (optionalSize < directories)
        return std::nullopt;

    const std::uint64_t table = opt + optionalSize;
    // All 40-byte section headers must be among the given bytes, so a caller passing only the
    // start of a file has to include them.
    if (!f.has(table, 40ull * sectionCount))
        return std::nullopt;
    std::vector<Section> sections;
    sections.reserve(sectionCount);
    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t s = table + 40 * i;
        const std::uint32_t virtualSize = *f.u32(s + 8);
        const std::uint32_t rva = *f.u32(s + 12);
        const std::uint32_t rawSize = *f.u32(s + 16);
        const std::uint32_t rawOffset = *f.u32(s + 20);
        if (rawSize == 0)
            continue; // uninitialised data: nothing of it is in the file
        if (!f.within(rawOffset, rawSize))
            return std::nullopt; // truncated
        // Raw data is padded to the file alignment: with virtual size 0x1234 and raw size 0x1400,
        // only 0x1234 bytes count. A virtual size of 0 falls back to the raw size.
        const std::uint64_t length = virtualSize ? std::min(virtualSize, rawSize) : rawSize;
        sections.push_back({rva, length, rawOffset});
    }

    ResourceTable result;
    const std::uint64_t directoryCount = *f.u32(opt + directoryCountAt);
    // The resource directory is the third 8-byte entry, index 2, so the count must be at least 3.
    const std::uint64_t resourceAt = opt + directories + 2 * 8;
    // The entry must also end before the section table, whatever the count claims. A file without
    // resources is a success with an empty table, not a failure.
    if (directoryCount <= 2 || resourceAt + 8 > table)
        return result; // no resource directory
    const std::uint32_t rsrcRva = *f.u32(resourceAt);
    if (rsrcRva == 0 && *f.u32(resourceAt + 4) == 0)
        return result;
    // The directory tree may use the rest of the section it starts in.
    for (const Section& s : sections) {
        if (rsrcRva < s.rva || rsrcRva - s.rva >= s.length)
            continue;
        // The tree gets what is left of the section after its start, while leaf data may lie in
        // any section.
        Parser parser(f, sections, s.fileOffset + (rsrcRva - s.rva), s.length - (rsrcRva - s.rva));
        if (!parser.run(result.m_entries))
            return std::nullopt;
        return result;
    }
    return std::nullopt; // the directory lies outside every section
}

const ResourceEntry* ResourceTable::find(std::string_view type, std::uint16_t id) const {
    // A type that parses as a number matches numeric types only, so "10" does not find a resource
    // whose name is the text "10".
    const auto number = parseNumericType(type);
    const ResourceEntry* neutral = nullptr;
    const ResourceEntry* usEnglish = nullptr;
    const ResourceEntry* first = nullptr;
    for (const ResourceEntry& e : m_entries) {
        const bool typeMatches = number
                                     ? e.type.isNumber && e.type.number == *number
                                     : !e.type.isNumber && equalsIgnoreAsciiCase(e.type.name, type);
        if (!typeMatches || !e.id.isNumber || e.id.number != id)
            continue;
        // One pass remembers the first match of each kind, so the preference for neutral, then US
        // English, then any language does not depend on the order of entries.
        if (e.language == 0 && !neutral)
            neutral = &e;
        if (e.language == 1033 && !usEnglish)
            usEnglish = &e;
        if (!first)
            first = &e;
    }
    return neutral ? neutral : usEnglish ? usEnglish : first;
}

std::optional<std::span<const std::uint8_t>> ResourceTable::findBytes(std::string_view type,
                                                                      std::uint16_t id) const {
    // Follows find's choice of language; nothing is returned when no entry matches.
    if (const ResourceEntry* e = find(type, id))
        return bytes(*e);
    return std::nullopt;
}

} // namespace norvel::pe
