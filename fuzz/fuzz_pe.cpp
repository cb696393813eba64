// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the package reader: it must either refuse them or
// give entries whose bytes lie inside the input, and the same entries when it
// reads the directory from the file's start only.

#include "logic/package/pe_names.h"
#include "logic/package/pe_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the end is caught.
    std::vector<std::uint8_t> file(data, data + size);
    auto table = norvel::pe::ResourceTable::parse(file);
    // Read from its first half only, a file gives its whole table or nothing.
    const std::vector<std::uint8_t> start(data, data + size / 2);
    const auto partial = norvel::pe::ResourceTable::parseStart(start, size);
    if (partial && (!table || partial->entries().size() != table->entries().size()))
        std::abort();
    if (!table)
        return 0;
    if (partial)
        for (std::size_t i = 0; i < table->entries().size(); ++i)
            if (partial->entries()[i].offset != table->entries()[i].offset ||
                partial->entries()[i].size != table->entries()[i].size)
                std::abort();
    unsigned sum = 0;
    for (const auto& entry : table->entries()) {
        if (entry.offset > size || entry.size > size - entry.offset)
            std::abort();
        for (std::uint8_t b : table->bytes(entry))
            sum += b;
        // A name that reads as a number ("10") is looked up as that number instead.
        const bool findable = entry.type.isNumber || !norvel::pe::parseNumericType(entry.type.name);
        if (findable && entry.id.isNumber) {
            const auto* found = table->find(entry.type.text(), entry.id.number);
            if (!found || found->id.number != entry.id.number)
                std::abort();
        }
    }
    for (const char* type : {"JPG", "wave", "10", "#3"})
        for (std::uint16_t id : {0, 1, 11000, 14000})
            if (auto bytes = table->findBytes(type, id))
                sum += bytes->empty() ? 0 : (*bytes)[0];
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
