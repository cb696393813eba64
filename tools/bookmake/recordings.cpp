// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/recordings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace norvel::bookmake {
namespace {

// Turns a folder listing into maps from page or spread number to file path, and formats such
// numbers back into names. A scan filters entries by extension, sorts the paths, then parses each
// stem.
constexpr std::array<const char*, 5> kExtensions = {".wav", ".mp3", ".flac", ".ogg", ".oga"};

// The copy is lowercased in place, so ".WAV" matches too.
bool knownExtension(std::string ext) {
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

// "page-012" with prefix "page-" -> 12; digits only, a small number.
int numberAfter(const std::string& stem, const std::string& prefix) {
    // One to four characters must follow the prefix, which keeps the number at 9999 or less, so it
    // cannot overflow.
    if (stem.size() <= prefix.size() || stem.compare(0, prefix.size(), prefix) != 0 ||
        stem.size() > prefix.size() + 4)
        return -1;
    int n = 0;
    for (std::size_t i = prefix.size(); i < stem.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(stem[i])))
            return -1;
        n = n * 10 + (stem[i] - '0');
    }
    return n;
}

std::string numbered(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

} // namespace

std::string pageRecordingName(int page) {
    // The width is a minimum: 12 gives "page-012", 1234 gives "page-1234".
    return numbered("page-%03d", page);
}

std::string spreadRecordingName(int spread) {
    return numbered("spread-%02d", spread);
}

RecordingFolder scanRecordings(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    // With an error code, a folder that cannot be opened yields empty maps instead of an
    // exception.
    std::error_code ec;
    // Whatever bears a recording's name is taken, so that one which is no
    // regular file is reported as such rather than as missing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (knownExtension(it->path().extension().string()))
            files.push_back(it->path());
    // Directory order is unspecified and emplace keeps the entry already there, so sorting makes
    // "page-012.mp3" win over "page-012.wav" every time.
    std::sort(files.begin(), files.end());
    RecordingFolder found;
    for (const fs::path& file : files) {
        const std::string stem = file.stem().string();
        // Zero is a valid number; only -1 means no match.
        if (const int page = numberAfter(stem, "page-"); page >= 0)
            found.pages.emplace(page, file.string());
        else if (const int spread = numberAfter(stem, "spread-"); spread >= 0)
            found.spreads.emplace(spread, file.string());
    }
    return found;
}

} // namespace norvel::bookmake
