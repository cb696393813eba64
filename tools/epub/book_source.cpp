// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/book_source.h"

#include "content/hotspots.h"
#include "logic/book/book.h"
#include "logic/package/video_package_format.h"
#include "logic/package/video_package_head.h"
#include "platform/module.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace norvel::epub {
namespace {

std::string baseName(const std::string& viewerPath) {
    return viewerPath.substr(viewerPath.rfind('/') + 1);
}

std::string inFolder(const std::string& folder, const std::string& viewerPath) {
    return folder + "/" + baseName(viewerPath);
}

template <typename... Args> std::string format(const char* pattern, Args... args) {
    char line[512];
    std::snprintf(line, sizeof line, pattern, args...);
    return line;
}

// Keeps the newest modification time of the file at `path`, if there is one.
void noteTime(const std::string& path, std::int64_t& newest) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        newest = std::max<std::int64_t>(newest, st.st_mtim.tv_sec);
}

class ModuleHolder {
public:
    explicit ModuleHolder(HMODULE module) : m_module(module) {}
    ~ModuleHolder() { freeModule(m_module); }
    ModuleHolder(const ModuleHolder&) = delete;
    ModuleHolder& operator=(const ModuleHolder&) = delete;
    HMODULE get() const { return m_module; }

private:
    HMODULE m_module;
};

enum class SpreadRead { Good, Faulty, DocumentUnreadable };

SpreadRead readSpreadHotspots(const std::string& folder, int n, SourceSpread& spread,
                              Findings& findings, std::int64_t& newest) {
    std::vector<HotspotRect> rects;
    std::vector<std::string> texts;
    const std::string document = inFolder(folder, book::kHotspotDocument);
    if (readHotspots(document, n, rects, texts) != HotspotLoad::Read) {
        findings.errors.push_back("UserInfo.dll: err xml (missing, empty or not well-formed)");
        return SpreadRead::DocumentUnreadable;
    }
    if (rects.empty())
        return SpreadRead::Good;
    const std::string audioPath = inFolder(folder, book::audioPackagePath(n));
    const std::string audioName = baseName(book::audioPackagePath(n));
    noteTime(audioPath, newest);
    ModuleHolder audio(loadModule(audioPath));
    if (!audio.get())
        findings.notes.push_back(format("spread %d: %s missing or not a resource package: its "
                                        "hotspots are exported without audio clips",
                                        n, audioName.c_str()));
    bool good = true;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const HotspotRect& r = rects[i];
        if (r.left >= r.right || r.top >= r.bottom || r.left < 0 || r.top < 0 ||
            r.right > book::kCanvasWidth || r.bottom > book::kCanvasHeight) {
            findings.errors.push_back(format(
                "spread %d: hotspot %zu rectangle (%d, %d)-(%d, %d) is empty or not "
                "inside %d x %d",
                n, i, r.left, r.top, r.right, r.bottom, book::kCanvasWidth, book::kCanvasHeight));
            good = false;
        }
        const std::string text = i < texts.size() ? texts[i] : std::string();
        // The reader turns what decodes neither as UTF-8 nor as GBK into U+FFFD.
        if (text.find("\xEF\xBF\xBD") != std::string::npos) {
            findings.errors.push_back(format(
                "spread %d: hotspot %zu text does not decode (neither UTF-8 nor GBK)", n, i));
            good = false;
        }
        SourceHotspot hotspot{r, text, std::nullopt};
        const unsigned soundId = book::sentenceSoundId(static_cast<int>(i));
        if (audio.get()) {
            hotspot.sound =
                findResource(audio.get(), book::kSoundType, static_cast<std::uint16_t>(soundId));
            if (!hotspot.sound)
                findings.notes.push_back(format("spread %d: hotspot %zu has no sound WAVE %u in "
                                                "%s: exported without an audio clip",
                                                n, i, soundId, audioName.c_str()));
        }
        spread.hotspots.push_back(std::move(hotspot));
    }
    return good ? SpreadRead::Good : SpreadRead::Faulty;
}

std::optional<std::vector<std::uint8_t>> readWhole(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

void readVideos(const std::string& folder, SourceBook& book, Findings& findings) {
    for (int unit = 1; unit <= video::kUnitCount; ++unit) {
        const std::string name = baseName(video::kUnitPackages[unit - 1]);
        auto bytes = readWhole(folder + "/" + name);
        if (!bytes) {
            findings.notes.push_back(name + ": video package missing: unit " +
                                     std::to_string(unit) + "'s video is left out");
            continue;
        }
        if (bytes->size() <= video::kHeadLength) {
            findings.notes.push_back(name + ": not a video package (too short): unit " +
                                     std::to_string(unit) + "'s video is left out");
            continue;
        }
        // A package left playable (the viewer ended while it played) is the
        // plain video already; a stored one is made playable here, in memory.
        video::rewriteHead(bytes->data(), video::VideoPackageState::Playable);
        book.videos.push_back({unit, std::move(*bytes)});
    }
}

} // namespace

std::optional<SourceBook> readSourceBook(const std::string& folder, bool withVideos,
                                         Findings& findings) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        findings.errors.push_back("no content folder " + folder);
        return std::nullopt;
    }
    SourceBook book;
    const std::string pagePath = inFolder(folder, book::kPagePackage);
    noteTime(pagePath, book.modified);
    noteTime(inFolder(folder, book::kHotspotDocument), book.modified);
    ModuleHolder pages(loadModule(pagePath));
    if (!pages.get()) {
        findings.errors.push_back("BK.dll: missing or not a resource package");
        return std::nullopt;
    }
    // The book is as long as its page package, as the viewer reads it.
    HMODULE pagesModule = pages.get();
    const int last = book::lastSpreadOf([pagesModule](std::uint16_t id) {
        return hasResource(pagesModule, book::kPictureType, id);
    });
    for (int n = 1; n <= last; ++n) {
        SourceSpread spread;
        spread.number = n;
        const unsigned id = book::pictureId(n);
        auto picture = findResource(pages.get(), book::kPictureType, book::pictureId(n));
        if (!picture)
            findings.errors.push_back(
                format("spread %d: picture JPG %u missing from BK.dll", n, id));
        else
            spread.picture = std::move(*picture);
        if (readSpreadHotspots(folder, n, spread, findings, book.modified) ==
            SpreadRead::DocumentUnreadable)
            return std::nullopt;
        book.spreads.push_back(std::move(spread));
    }
    // A gap in the pictures ends the book early, which check calls a problem.
    int after = 0;
    for (int n = last + 2; n <= book::kMaxSpreads; ++n)
        after += hasResource(pagesModule, book::kPictureType, book::pictureId(n)) ? 1 : 0;
    if (after > 0)
        findings.errors.push_back(format("spread %d: picture JPG %u missing from BK.dll, so the "
                                         "book would end at spread %d before %d later picture%s",
                                         last + 1, static_cast<unsigned>(book::pictureId(last + 1)),
                                         last, after, after == 1 ? "" : "s"));
    if (!findings.errors.empty())
        return std::nullopt;
    if (withVideos)
        readVideos(folder, book, findings);
    return book;
}

} // namespace norvel::epub
