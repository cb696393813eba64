// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/zip_container.h"

#include <zip.h>

#include <ctime>

namespace norvel::epub {
namespace {

// Builds a ZIP archive in memory. writeZip opens an archive over an empty buffer source, adds the
// entries in order with one shared time, and closes it. Closing is what produces the bytes, so
// readSource can only run after it. The source is held by a reference of its own, which every way
// out of writeZip has to give back. Error texts are fetched before the archive is discarded,
// because they belong to it.
std::string zipError(zip_t* archive) {
    return zip_strerror(archive);
}

// The archive's bytes as libzip wrote them into its buffer source.
std::optional<std::vector<std::uint8_t>> readSource(zip_source_t* source, std::string& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_source_open(source) != 0) {
        error = "the archive cannot be read back";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(st.size);
    // An empty vector may have a null data pointer, so nothing is read for size 0. A failed read
    // gives -1, which never equals the size and is refused below like a short read.
    const zip_int64_t got = bytes.empty() ? 0 : zip_source_read(source, bytes.data(), st.size);
    zip_source_close(source);
    if (got != static_cast<zip_int64_t>(st.size)) {
        error = "the archive cannot be read back";
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<std::vector<std::uint8_t>> writeZip(const std::vector<ZipEntry>& entries,
                                                  std::int64_t time, std::string& error) {
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &zerror);
    if (!source) {
        error = zip_error_strerror(&zerror);
        zip_error_fini(&zerror);
        return std::nullopt;
    }
    // On success the archive takes over the source. On failure it does not, so the branch below
    // frees it.
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &zerror);
    if (!archive) {
        error = zip_error_strerror(&zerror);
        zip_error_fini(&zerror);
        zip_source_free(source);
        return std::nullopt;
    }
    zip_error_fini(&zerror);
    zip_source_keep(source); // outlives the archive: it holds the bytes
    // A ZIP time has no zone: the time is written as UTC, whatever the
    // machine's zone, so the bytes do not depend on where the book is exported.
    const auto seconds = static_cast<std::time_t>(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    if (utc.tm_year < 80) { // the first time a ZIP can hold
        utc = std::tm{};
        utc.tm_year = 80;
        utc.tm_mday = 1;
    }
    // Hours start at bit 11, minutes at bit 5, and seconds are kept in steps of two: 13:45:31
    // gives 26624 + 1440 + 15 = 28079.
    const auto dosTime =
        static_cast<zip_uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
    // Years count from 1980 and months from 1, while tm_mon counts from 0: 5 March 2024 gives
    // 22528 + 96 + 5 = 22629.
    const auto dosDate = static_cast<zip_uint16_t>(((utc.tm_year - 80) << 9) |
                                                   ((utc.tm_mon + 1) << 5) | utc.tm_mday);
    for (const ZipEntry& entry : entries) {
        // The last argument, 0, leaves the bytes with the caller. libzip reads them as late as
        // zip_close, so `entries` must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            data ? zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            error = "cannot add " + entry.name + " to the archive: " + zipError(archive);
            // A source that was not added still belongs to this function. Once added it is the
            // archive's, so the next failure branch does not free it.
            if (data)
                zip_source_free(data);
            zip_discard(archive);
            zip_source_free(source);
            return std::nullopt;
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, i, entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     entry.compress ? 9 : 0) != 0 ||
            zip_file_set_dostime(archive, i, dosTime, dosDate, 0) != 0) {
            error = "cannot add " + entry.name + " to the archive: " + zipError(archive);
            zip_discard(archive);
            zip_source_free(source);
            return std::nullopt;
        }
    }
    if (zip_close(archive) != 0) {
        error = "cannot write the archive: " + zipError(archive);
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        zip_source_free(source);
        return std::nullopt;
    }
    auto bytes = readSource(source, error);
    zip_source_free(source);
    return bytes;
}

} // namespace norvel::epub
