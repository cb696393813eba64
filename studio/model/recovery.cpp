// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/model/recovery.h"

#include "logic/book/book.h"
#include "studio/model/sound_clip.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace norvel::studio {

namespace fs = std::filesystem;

namespace {

// The first line of edits.txt, which parseRecovery compares whole. A change of format needs a
// change here, or points in the old format would be read by the new rules.
constexpr const char* kHeader = "norvel-studio recovery 1";
constexpr const char* kEdits = "edits.txt";
// Far beyond a book; bounds what a damaged file can ask for.
constexpr std::size_t kMaxHotspots = 1000;
// Bounds the number in a "w" entry: 19999 is the highest accepted.
constexpr std::size_t kMaxSounds = 20000;
// 64 MiB, the limit for one sound file and also for edits.txt itself.
constexpr std::uintmax_t kMaxSoundBytes = 64u << 20;

// Names the recovery folder, so the result has to be the same in every run: other constants would
// leave existing points unfound. The unsigned char gives bytes above 127 the same value whether or
// not plain char is signed, and the multiplication wraps at 64 bits.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The flush comes before the check because the stream buffers: a full disk may show up only when
// the bytes are handed on.
bool writeFile(const fs::path& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    out.flush();
    return bool(out);
}

// A decimal integer within [min, max] at the start of `in`.
bool readInt(std::istream& in, long min, long max, long& value) {
    // Stops right behind the number, so the callers can go on reading the same line field by
    // field. A number too large for long fails here.
    if (!(in >> value))
        return false;
    return value >= min && value <= max;
}

} // namespace

// The path is hashed as it is spelled, so the same folder written with a trailing slash gets
// another name. Two paths could share a hash, which is why readRecovery also compares the stored
// book path. The name takes 21 characters of the 32.
std::string recoveryFolder(const std::string& root, const std::string& bookDir) {
    char name[32];
    std::snprintf(name, sizeof name, "book-%016llx",
                  static_cast<unsigned long long>(fnv1a(bookDir)));
    return root + '/' + name;
}

bool writeRecovery(const StudioBook& book, const std::string& folder) {
    if (!book.isChanged()) {
        // A point left from earlier edits would otherwise bring them back after they were saved or
        // undone.
        removeRecovery(folder);
        return true;
    }
    std::error_code error;
    const fs::path target(folder);
    const fs::path staging = target.string() + ".new";
    // A staging folder left by an interrupted write has to go first: create_directories returns
    // false for a folder that already exists, and old sound files would mix with the new ones.
    fs::remove_all(staging, error);
    if (!fs::create_directories(staging, error))
        return false;

    std::ostringstream text;
    text << kHeader << '\n' << "book " << book.bookDir() << '\n';
    int sounds = 0;
    for (int n = 1; n <= book.spreadCount(); ++n) {
        const auto& now = book.spread(n).hotspots;
        const auto& saved = book.savedSpread(n).hotspots;
        if (now == saved)
            continue;
        // The count tells the reader how many rows follow. A spread whose hotspots were all
        // deleted is written with 0, so the deletion is recovered too.
        text << "spread " << n << ' ' << now.size() << '\n';
        for (const Hotspot& h : now) {
            // One row per hotspot: the four edges, the sound, then the text, as in "10 20 200 60
            // s1 The cat sat". The text comes last because it may hold spaces.
            text << h.rect.left << ' ' << h.rect.top << ' ' << h.rect.right << ' ' << h.rect.bottom
                 << ' ';
            // A sound is the saved one of some hotspot of the spread, or a file of its own.
            int savedIndex = -1;
            // Compares pointers, not bytes. The test of h.sound keeps a hotspot without sound from
            // matching a saved one that has none either.
            for (std::size_t i = 0; i < saved.size() && h.sound; ++i)
                if (saved[i].sound == h.sound)
                    savedIndex = static_cast<int>(i);
            if (!h.sound) {
                text << '-';
            } else if (savedIndex >= 0) {
                // "s" with an index refers to a sound of the saved spread, so unchanged audio is
                // not copied. "w" with a number refers to a sound file in this folder, and those
                // numbers run on across spreads.
                text << 's' << savedIndex;
            } else {
                const std::string name = "sound-" + std::to_string(sounds) + ".wav";
                if (!writeFile(staging / name, reinterpret_cast<const char*>(h.sound->data()),
                               h.sound->size()))
                    return false;
                text << 'w' << sounds++;
            }
            text << ' ' << h.text << '\n';
        }
    }
    const std::string edits = text.str();
    if (!writeFile(staging / kEdits, edits.data(), edits.size()))
        return false;
    // The old point stays until the new one is complete. It must be gone before the rename, which
    // cannot replace a folder that has files in it.
    fs::remove_all(target, error);
    fs::rename(staging, target, error);
    // rename sets `error` anew, so this is its result and not that of remove_all.
    return !error;
}

// Takes the staging folder as well, which a failed write can leave behind. Errors are dropped, and
// a folder that does not exist is not one.
void removeRecovery(const std::string& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::remove_all(folder + ".new", ignored);
}

// All or nothing: one bad field discards the whole point, so a caller does not get part of the
// edits. Sounds are fetched through `soundFile`, which leaves this function free of file access.
std::optional<Recovery> parseRecovery(const std::string& text, const StudioBook& book,
                                      const std::function<std::optional<Bytes>(int)>& soundFile) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return std::nullopt;
    Recovery recovery;
    if (!std::getline(in, line) || line.rfind("book ", 0) != 0)
        return std::nullopt;
    // Takes the rest of the line, so a path with spaces stays whole.
    recovery.bookDir = line.substr(5);
    std::map<int, bool> seen;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::istringstream head(line);
        std::string word;
        long spread = 0, count = 0;
        // The spread number is checked before it is used in savedSpread below, and `seen` refuses
        // a second block for the same spread.
        if (!(head >> word) || word != "spread" || !readInt(head, 1, book.spreadCount(), spread) ||
            !readInt(head, 0, kMaxHotspots, count) || seen[int(spread)])
            return std::nullopt;
        seen[int(spread)] = true;
        const auto& saved = book.savedSpread(int(spread)).hotspots;
        std::vector<Hotspot> hotspots;
        for (long i = 0; i < count; ++i) {
            if (!std::getline(in, line))
                return std::nullopt;
            std::istringstream row(line);
            long l = 0, t = 0, r = 0, b = 0;
            std::string sound;
            // The left edge is the lower bound for the right one, and the top for the bottom. With
            // a left edge of 300, a right edge of 200 is refused, while a rectangle of no width
            // passes.
            if (!readInt(row, 0, book::kCanvasWidth, l) ||
                !readInt(row, 0, book::kCanvasHeight, t) ||
                !readInt(row, l, book::kCanvasWidth, r) ||
                !readInt(row, t, book::kCanvasHeight, b) || !(row >> sound))
                return std::nullopt;
            Hotspot h;
            h.rect = {int(l), int(t), int(r), int(b)};
            // Drops just the one separating space, so spaces at the start of the text itself
            // survive.
            if (row.peek() == ' ')
                row.get();
            std::getline(row, h.text);
            // "-" leaves the sound null. Otherwise a letter and one to five digits are needed; the
            // length limit keeps the number at 99999 or less, so stol cannot overflow.
            if (sound == "-") {
            } else if (sound.size() > 1 && (sound[0] == 's' || sound[0] == 'w') &&
                       sound.find_first_not_of("0123456789", 1) == std::string::npos &&
                       sound.size() <= 6) {
                const long k = std::stol(sound.substr(1));
                if (sound[0] == 's') {
                    if (k >= long(saved.size()) || !saved[std::size_t(k)].sound)
                        return std::nullopt;
                    // Shares the saved pointer, so the sound does not count as changed when it is
                    // still in its old place.
                    h.sound = saved[std::size_t(k)].sound;
                } else {
                    if (k >= long(kMaxSounds))
                        return std::nullopt;
                    auto bytes = soundFile(int(k));
                    // readWave serves as a check here. Its decoded clip is thrown away and the
                    // original bytes are kept.
                    if (!bytes || !readWave(*bytes))
                        return std::nullopt;
                    h.sound = std::make_shared<const Bytes>(std::move(*bytes));
                }
            } else {
                return std::nullopt;
            }
            // Control characters become spaces. The cast keeps bytes above 127, as in UTF-8 text,
            // from looking negative and being replaced too.
            for (char& c : h.text)
                if (static_cast<unsigned char>(c) < 0x20)
                    c = ' ';
            // A hotspot the edits left as saved keeps what the book maker doubted.
            for (const Hotspot& before : saved)
                if (before.rect == h.rect && before.text == h.text && before.sound == h.sound) {
                    h.makeFlags = before.makeFlags;
                    break;
                }
            hotspots.push_back(std::move(h));
        }
        recovery.spreads.emplace_back(int(spread), std::move(hotspots));
    }
    if (recovery.spreads.empty())
        return std::nullopt;
    return recovery;
}

std::optional<Recovery> readRecovery(const std::string& folder, const StudioBook& book) {
    const fs::path dir(folder);
    std::error_code error;
    // A missing edits.txt sets `error`, so a folder without a recovery point ends here.
    const auto size = fs::file_size(dir / kEdits, error);
    if (error || size > kMaxSoundBytes)
        return std::nullopt;
    std::ifstream in(dir / kEdits, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto soundFile = [&](int k) -> std::optional<Bytes> {
        // The path is built from the parsed number, so no text from edits.txt gets into it.
        const fs::path path = dir / ("sound-" + std::to_string(k) + ".wav");
        std::error_code e;
        const auto bytes = fs::file_size(path, e);
        if (e || bytes > kMaxSoundBytes)
            return std::nullopt;
        std::ifstream file(path, std::ios::binary);
        Bytes out((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return out;
    };
    auto recovery = parseRecovery(text, book, soundFile);
    // Catches a folder shared by two paths with the same hash.
    if (!recovery || recovery->bookDir != book.bookDir())
        return std::nullopt;
    return recovery;
}

void applyRecovery(BookEditor& editor, const Recovery& recovery) {
    for (const auto& [spread, hotspots] : recovery.spreads)
        editor.replaceHotspots(spread, hotspots, "Recover unsaved edits");
}

} // namespace norvel::studio
