// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/model/studio_book.h"

#include "posix/unique_fd.h"

#include "content/hotspots_document.h"
#include "launcher/books.h"
#include "logic/book/book.h"
#include "logic/book/hotspot_writer.h"
#include "logic/package/pe_names.h"
#include "logic/package/pe_reader.h"
#include "tools/bookrules/review_flags.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel::studio {

namespace {

// The sound of hotspot i has the id 14000 + i, so a spread has room for 1000 sounds. Reading and
// writing both rely on this, and hotspots past that place have no id.
constexpr std::uint16_t kFirstSound = 14000;
constexpr std::uint16_t kLastSound = 14999;
// Far beyond any textbook; it bounds the work a broken document can ask for.
constexpr int kMaxSpreads = 500;
// A content file larger than this is no package of a book.
constexpr off_t kMaxFileBytes = off_t(1) << 30;
// Far beyond the lines of a book's every hotspot.
constexpr off_t kMaxFlagsBytes = off_t(16) << 20;
// The reasons one hotspot is shown with; the maker knows three. It bounds the
// work of a file that gives one hotspot a great many.
constexpr std::size_t kMaxFlagsPerHotspot = 8;

// Missing is kept apart from Failed because a book may lack a file, while one that is there but
// unreadable is reported as damaged.
enum class ReadResult { Read, Missing, Failed };

ReadResult readWholeFile(const std::string& path, Bytes& out, std::string& error,
                         off_t limit = kMaxFileBytes) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        error = std::strerror(errno);
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st {};
    // Asks the open descriptor and not the path, so the file checked is the one that is read. A
    // directory can be opened for reading and is turned away here.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) {
        error = st.st_size > limit ? "too large" : "not a regular file";
        return ReadResult::Failed;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // One read may return fewer bytes than asked for, and a signal may interrupt it. Zero bytes
    // before the expected end means the file became shorter after fstat.
    while (done < out.size()) {
        const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "the file shrank while it was read";
            return ReadResult::Failed;
        }
        done += static_cast<std::size_t>(n);
    }
    return ReadResult::Read;
}

// The language sound `sound` is written in at place `index`.
std::uint16_t languageFor(const AudioPackageRest& rest, std::size_t index,
                          const SharedBytes& sound) {
    // Searching by pointer lets a sound keep its language when hotspots are inserted, deleted or
    // reordered and it ends up at another place.
    for (const auto& [known, language] : rest.languageOf)
        if (known == sound)
            return language;
    // A new sound takes the language of the place it is put in, so a replacement keeps the one
    // used there before. A place without a known language gets 1033.
    return index < rest.soundLanguages.size() ? rest.soundLanguages[index] : std::uint16_t(1033);
}

// Whether a spare sentence sound still belongs in the package beside these hotspots.
bool keeps(const AudioPackageRest::Spare& spare, const std::vector<Hotspot>& hotspots) {
    // Past the last hotspot, a spare stays if no hotspot used its number at opening. Say a package
    // has sounds 14000 to 14004 and the spread 3 hotspots: 14003 and 14004 are such spares. Once a
    // fourth hotspot is added, 14003 is dropped, or it could be taken for that hotspot's sound.
    if (spare.index >= hotspots.size())
        return !spare.heard;
    // A spare that shares its number with a hotspot's sound belongs to that very sound, so it goes
    // when the sound is replaced or moves.
    return spare.heard && hotspots[spare.index].sound == spare.heard;
}

// Copies the bytes, so the result outlives the file buffer they were read from. Each call makes a
// new pointer, even for equal bytes.
SharedBytes share(std::span<const std::uint8_t> bytes) {
    return std::make_shared<const Bytes>(bytes.begin(), bytes.end());
}

// The n of a spread element name "P<2n>-<2n+1>", or 0.
int spreadOfElement(const std::string& name) {
    // Compares with generated names instead of parsing, so a name that differs in any character
    // gives 0.
    for (int n = 1; n <= kMaxSpreads; ++n)
        if (book::spreadElementName(n) == name)
            return n;
    return 0;
}

// Reads the spread's audio package into its hotspots' sounds.
FileState readAudio(const std::string& path, std::vector<Hotspot>& hotspots,
                    AudioPackageRest& rest) {
    Bytes file;
    std::string error;
    const ReadResult read = readWholeFile(path, file, error);
    if (read == ReadResult::Missing)
        return FileState::Missing;
    if (read == ReadResult::Failed)
        return FileState::Damaged;
    const auto table = pe::ResourceTable::parse(file);
    if (!table)
        return FileState::Damaged;
    std::vector<const pe::ResourceEntry*> heard;
    // First pass: finds the sound for each hotspot by its number. `heard` remembers the entry
    // used, or null, for the second pass to compare with.
    for (std::size_t i = 0; i < hotspots.size() && i <= kLastSound - kFirstSound; ++i) {
        const auto id = static_cast<std::uint16_t>(kFirstSound + i);
        const pe::ResourceEntry* entry = table->find(pe::kWaveType, id);
        heard.push_back(entry);
        // Added for a hotspot without sound too, so that the list can be indexed by hotspot
        // number.
        rest.soundLanguages.push_back(entry ? entry->language : 1033);
        if (entry) {
            hotspots[i].sound = share(table->bytes(*entry));
            rest.languageOf.emplace_back(hotspots[i].sound, entry->language);
        }
    }
    // Second pass: notes everything the hotspots did not take. A changed package is built anew
    // from these lists, so a resource left out here would be lost at the next save.
    for (const pe::ResourceEntry& entry : table->entries()) {
        const auto bytes = table->bytes(entry);
        pe::ResourceInput resource{entry.type.text(), entry.id.number, entry.language,
                                   Bytes(bytes.begin(), bytes.end())};
        if (!entry.id.isNumber)
            resource.name = entry.id.name;
        const bool sentence = pe::equalsIgnoreAsciiCase(entry.type.text(), pe::kWaveType) &&
                              entry.id.isNumber && entry.id.number >= kFirstSound &&
                              entry.id.number <= kLastSound;
        if (!sentence) {
            rest.others.push_back(std::move(resource));
            continue;
        }
        const std::size_t index = entry.id.number - kFirstSound;
        // Compares addresses, because an entry of the same number in another language is a
        // different resource and has to be kept as a spare.
        if (index < heard.size() && heard[index] == &entry)
            continue; // the hotspot's own sound
        // Stores the sound the hotspot had at opening, which keeps() later compares with the
        // current one.
        rest.spares.push_back(
            {index, index < heard.size() ? hotspots[index].sound : nullptr, std::move(resource)});
    }
    return FileState::Read;
}

// The flags file's lines for these spreads' hotspots, in spread and number order.
std::string flagsFileOf(const std::vector<Spread>& spreads) {
    // The result is compared as text with m_savedFlags, so the same flags must give the same order
    // each time. Spreads are numbered from 1, hotspots from 0.
    std::vector<bookmake::HotspotFlag> flags;
    for (const Spread& spread : spreads)
        for (std::size_t i = 0; i < spread.hotspots.size(); ++i)
            for (const std::string& reason : spread.hotspots[i].makeFlags)
                flags.push_back(
                    {spread.number, static_cast<int>(i), reason, spread.hotspots[i].text});
    return bookmake::writeFlagsFile(flags);
}

// Gives each hotspot the flags of the file that are still its own; a line
// whose text is no longer the hotspot's there is left out. "" or why the
// file was not read.
std::string readFlags(const std::string& path, std::vector<Spread>& spreads, bool& read) {
    Bytes bytes;
    std::string why;
    // Set to true once the file has been parsed. While it is false, changedFlagsFile offers
    // nothing to write, so a file that could not be read is not replaced.
    read = false;
    switch (readWholeFile(path, bytes, why, kMaxFlagsBytes)) {
    case ReadResult::Missing:
        return {};
    case ReadResult::Failed:
        return "The flags file " + path + " cannot be read: " + why + ".";
    case ReadResult::Read:
        break;
    }
    const auto flags = bookmake::parseFlagsFile(std::string(bytes.begin(), bytes.end()), why);
    if (!flags)
        return "The flags file " + path + " is damaged (" + why + "): no flags are shown.";
    read = true;
    for (const bookmake::HotspotFlag& flag : *flags) {
        // A line for a spread or hotspot that does not exist is passed over and does not spoil the
        // rest of the file.
        if (flag.spread < 1 || flag.spread > static_cast<int>(spreads.size()))
            continue;
        auto& hotspots = spreads[static_cast<std::size_t>(flag.spread - 1)].hotspots;
        if (flag.number < 0 || flag.number >= static_cast<int>(hotspots.size()))
            continue;
        Hotspot& hotspot = hotspots[static_cast<std::size_t>(flag.number)];
        // The text must match exactly, so a flag does not land on another hotspot that has since
        // taken the number. A repeated reason is added once.
        if (hotspot.text == flag.text && hotspot.makeFlags.size() < kMaxFlagsPerHotspot &&
            std::find(hotspot.makeFlags.begin(), hotspot.makeFlags.end(), flag.reason) ==
                hotspot.makeFlags.end())
            hotspot.makeFlags.push_back(flag.reason);
    }
    return {};
}

} // namespace

// Gives the first reason that applies, so the order of the checks matters: a hotspot with neither
// text nor sound is shown as "no text". An empty result means there is nothing to point out.
std::string flagOf(const Hotspot& hotspot) {
    // A sentence printed on a page is seldom lower than this or longer than a line or two.
    constexpr int kSmallSide = 8;
    // Counted in bytes, so text in multi-byte characters reaches the limit with fewer of them.
    constexpr std::size_t kLongText = 160;
    // Catches an empty text as well as one of spaces alone.
    if (hotspot.text.find_first_not_of(' ') == std::string::npos)
        return "no text";
    if (!hotspot.sound)
        return "no sound";
    // One short side is enough: 200 by 7 is very small, 8 by 8 is not.
    if (hotspot.rect.bottom - hotspot.rect.top < kSmallSide ||
        hotspot.rect.right - hotspot.rect.left < kSmallSide)
        return "very small";
    if (hotspot.text.size() > kLongText)
        return "very long text";
    return {};
}

std::string audioPackageName(int spread) {
    return "YP" + std::to_string(spread) + ".dll";
}

// Finds the number of spreads first, then fills each one, then adds the flags and takes the saved
// copy. A missing BK folder, an unreadable page package or a book without spreads stops the
// opening; a bad hotspot document, audio package or flags file is recorded and the book still
// opens.
std::optional<StudioBook> StudioBook::open(const std::string& dir, std::string& error) {
    const auto source = launch::findBook(dir);
    if (!source) {
        error = "There is no book in " + dir + ": it holds no BK folder.";
        return std::nullopt;
    }
    StudioBook book;
    book.m_bookDir = source->bookDir;
    book.m_contentDir = source->contentDir;
    book.m_name = source->name;

    Bytes pages;
    std::string why;
    if (readWholeFile(book.m_contentDir + "/BK.dll", pages, why) != ReadResult::Read) {
        error = "The page package " + book.m_contentDir + "/BK.dll cannot be read: " + why + ".";
        return std::nullopt;
    }
    const auto pageTable = pe::ResourceTable::parse(pages);
    if (!pageTable) {
        error = "The page package " + book.m_contentDir + "/BK.dll is damaged.";
        return std::nullopt;
    }
    // Takes the highest picture number and not how many there are: pictures 1, 2 and 5 give five
    // spreads, of which 3 and 4 have no picture.
    int count = 0;
    for (const pe::ResourceEntry& entry : pageTable->entries())
        if (entry.id.isNumber && entry.type.text() == book::kPictureType &&
            entry.id.number > book::pictureId(0) && entry.id.number <= book::pictureId(kMaxSpreads))
            count = std::max(count, entry.id.number - book::pictureId(0));

    Bytes documentBytes;
    ParsedHotspots parsed;
    switch (readWholeFile(book.m_contentDir + "/UserInfo.dll", documentBytes, why)) {
    case ReadResult::Missing:
        book.m_documentState = FileState::Missing;
        break;
    case ReadResult::Failed:
        book.m_documentState = FileState::Damaged;
        break;
    case ReadResult::Read:
        parsed = parseHotspotDocument(std::string(documentBytes.begin(), documentBytes.end()));
        book.m_documentState =
            parsed.load == HotspotLoad::Read ? FileState::Read : FileState::Damaged;
        break;
    }
    if (book.m_documentState == FileState::Read)
        for (const auto& [name, hotspots] : parsed.spreads) {
            const int n = spreadOfElement(name);
            // Counts empty elements too, while `count` below grows just for those with hotspots.
            // With 12 pictures and empty elements up to 15, the book shows 12 spreads but
            // changedFiles writes 15 elements back. A name that is not a spread's gives 0 and
            // changes neither number.
            book.m_documentSpreads = std::max(book.m_documentSpreads, n);
            if (!hotspots.rects.empty())
                count = std::max(count, n);
        }
    if (count == 0) {
        error = "The book in " + book.m_bookDir + " has no spreads.";
        return std::nullopt;
    }

    // Both lists have one entry per spread, with spread n at index n - 1.
    book.m_spreads.resize(static_cast<std::size_t>(count));
    book.m_audioRest.resize(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) {
        Spread& spread = book.m_spreads[static_cast<std::size_t>(n - 1)];
        spread.number = n;
        if (const auto picture = pageTable->findBytes(book::kPictureType, book::pictureId(n)))
            spread.picture = share(*picture);
        // The hotspots have to be in place before readAudio, which attaches sounds by index.
        // Without a readable document the list is empty, and the package's sentence sounds become
        // spares.
        if (book.m_documentState == FileState::Read) {
            std::vector<HotspotRect> rects;
            std::vector<std::string> texts;
            parsed.appendSpread(n, rects, texts);
            for (std::size_t i = 0; i < rects.size(); ++i)
                spread.hotspots.push_back({rects[i], texts[i], nullptr});
        }
        spread.audio = readAudio(book.m_contentDir + "/" + audioPackageName(n), spread.hotspots,
                                 book.m_audioRest[static_cast<std::size_t>(n - 1)]);
    }
    // Flags are matched by hotspot text, so this has to come after the spreads are filled.
    book.m_flagsFault = readFlags(book.flagsPath(), book.m_spreads, book.m_flagsRead);
    // Made from the flags that were attached and not from the file's own text, so lines left out
    // while reading do not count as a change.
    book.m_savedFlags = flagsFileOf(book.m_spreads);
    // Copied last, so that it includes sounds and flags. Both copies share the sound pointers, and
    // an untouched sound therefore compares equal.
    book.m_saved = book.m_spreads;
    return book;
}

// A value means the flags file has to be written with that text; no value means it is to be left
// alone.
std::optional<std::string> StudioBook::changedFlagsFile() const {
    if (!m_flagsRead)
        return std::nullopt;
    std::string now = flagsFileOf(m_spreads);
    if (now == m_savedFlags)
        return std::nullopt;
    return now;
}

// Leaves m_saved as it is, since changes are found by comparing the two. A spread number out of
// range makes at() throw, 0 included, because it wraps to a huge index.
void StudioBook::setHotspots(int spread, std::vector<Hotspot> hotspots) {
    m_spreads.at(static_cast<std::size_t>(spread - 1)).hotspots = std::move(hotspots);
}

// Looks at rectangles and texts, the parts that go into the hotspot document. Sounds are in other
// files and have their own check.
bool StudioBook::hotspotsChanged() const {
    for (std::size_t s = 0; s < m_spreads.size(); ++s) {
        const auto& now = m_spreads[s].hotspots;
        const auto& then = m_saved[s].hotspots;
        if (now.size() != then.size())
            return true;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i].rect != then[i].rect || now[i].text != then[i].text)
                return true;
    }
    return false;
}

bool StudioBook::soundsChanged(int spread) const {
    const auto& now = this->spread(spread).hotspots;
    const auto& then = savedSpread(spread).hotspots;
    const std::size_t longest = std::max(now.size(), then.size());
    // Compares place by place up to the longer list, a missing hotspot counting as no sound.
    // Deleting the first of sounds A, B, C leaves B, C and nothing, which differs at each place,
    // as the ids in the package go by place. Removing a last hotspot without sound is no change
    // here.
    for (std::size_t i = 0; i < longest; ++i) {
        const SharedBytes a = i < now.size() ? now[i].sound : nullptr;
        const SharedBytes b = i < then.size() ? then[i].sound : nullptr;
        if (a != b)
            return true;
    }
    return false;
}

// Builds the new file contents in memory and changes nothing in the book. The caller writes them
// and then calls markSaved.
std::vector<StudioBook::FileWrite> StudioBook::changedFiles() const {
    std::vector<FileWrite> out;
    if (hotspotsChanged()) {
        // Every spread the document had keeps its element, even an empty one
        // beyond the pictures: the content check looks for each.
        std::map<int, std::vector<WrittenHotspot>> spreads;
        // The lookup alone creates an empty entry for n.
        for (int n = 1; n <= m_documentSpreads; ++n)
            spreads[n];
        for (const Spread& spread : m_spreads) {
            auto& written = spreads[spread.number];
            for (const Hotspot& h : spread.hotspots)
                written.push_back({h.rect, h.text});
        }
        const std::string xml = writeHotspotDocument(spreads);
        out.push_back({"UserInfo.dll", Bytes(xml.begin(), xml.end())});
    }
    for (const Spread& spread : m_spreads) {
        // An unchanged package is not rebuilt, so its file is not among those to write.
        if (!soundsChanged(spread.number))
            continue;
        const AudioPackageRest& rest = m_audioRest[static_cast<std::size_t>(spread.number - 1)];
        // The package is put together anew: first the resources that are no sentence sounds, then
        // the spares that still belong, then the hotspots' current sounds.
        std::vector<pe::ResourceInput> resources = rest.others;
        for (const AudioPackageRest::Spare& spare : rest.spares)
            if (keeps(spare, spread.hotspots))
                resources.push_back(spare.resource);
        for (std::size_t i = 0; i < spread.hotspots.size(); ++i) {
            const SharedBytes& sound = spread.hotspots[i].sound;
            // A hotspot without sound leaves a gap in the ids and the others do not move up: with
            // the second of three silent, 14000 and 14002 are written. This is the numbering
            // readAudio expects.
            if (!sound || i > kLastSound - kFirstSound)
                continue;
            resources.push_back({pe::kWaveType, static_cast<std::uint16_t>(kFirstSound + i),
                                 languageFor(rest, i, sound), *sound});
        }
        out.push_back({audioPackageName(spread.number), pe::buildResourceDll(resources)});
    }
    return out;
}

// To be called once the changed files are on disk. The checks below compare with m_saved, so it is
// replaced last; any earlier and nothing would look changed. With `flagsWritten` false the old
// flags text stays, and the flags are still due at the next save.
void StudioBook::markSaved(bool flagsWritten) {
    if (flagsWritten)
        m_savedFlags = flagsFileOf(m_spreads);
    for (Spread& spread : m_spreads)
        if (soundsChanged(spread.number)) {
            // The package has just been written, so this holds even where it was missing or
            // damaged before.
            spread.audio = FileState::Read;
            AudioPackageRest& rest = m_audioRest[static_cast<std::size_t>(spread.number - 1)];
            auto& languages = rest.soundLanguages;
            // Grows the list but does not shrink it, so the language of a place past the last
            // hotspot is still known if a hotspot is added there again.
            languages.resize(std::max(languages.size(), spread.hotspots.size()), 1033);
            // Collected apart because languageFor still searches the old rest.languageOf during
            // the loop.
            std::vector<std::pair<SharedBytes, std::uint16_t>> written;
            for (std::size_t i = 0; i < spread.hotspots.size(); ++i)
                if (const SharedBytes& sound = spread.hotspots[i].sound) {
                    languages[i] = languageFor(rest, i, sound);
                    written.emplace_back(sound, languages[i]);
                }
            rest.languageOf = std::move(written);
            // Uses the same test as changedFiles, so the list matches what the written package
            // holds. A spare kept here by mistake could return in a later save.
            std::erase_if(rest.spares, [&spread](const AudioPackageRest::Spare& spare) {
                return !keeps(spare, spread.hotspots);
            });
        }
    // Any change to the hotspots had the whole document written, so one that was missing or
    // damaged is now readable.
    if (hotspotsChanged())
        m_documentState = FileState::Read;
    m_saved = m_spreads;
}

} // namespace norvel::studio
