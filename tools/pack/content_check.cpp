// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pack/content_check.h"

#include "content/hotspots.h"
#include "content/hotspots_document.h"
#include "content/page_image.h"
#include "logic/book/book.h"
#include "logic/package/video_package_format.h"
#include "platform/module.h"
#include "tools/bookmake/pack_io.h"
#include "tools/pack/spread_shapes.h"

#include <QImage>

#include <cstdio>
#include <sys/stat.h>

namespace norvel::pack {
namespace {

// Goes through a content folder and prints one line for each problem. Checker::run takes the
// book's length from the page package, loads the hotspot document once, then checks each spread's
// picture, hotspots and sounds, and last what lies past the end and the videos. Findings pass
// through problem(), whose count decides the exit code. Viewer paths are cut to their last part:
// "./BK/a" gives "a", and a path without a slash stays whole, as npos + 1 is 0.
std::string baseName(const std::string& viewerPath) {
    return viewerPath.substr(viewerPath.rfind('/') + 1);
}

// The viewer's paths are "./BK/<name>"; the check reads <name> in `folder`.
std::string inFolder(const std::string& folder, const std::string& viewerPath) {
    return folder + "/" + baseName(viewerPath);
}

// Serves one run: the counters and flags start at zero and are never reset.
class Checker {
public:
    explicit Checker(std::string folder) : m_folder(std::move(folder)) {}

    int run() {
        HMODULE pages = loadModule(inFolder(m_folder, book::kPagePackage));
        if (!pages)
            problem("BK.dll: missing or not a resource package");
        // The book is judged against its own length, as the viewer finds it.
        const int last = book::lastSpreadOf([pages](std::uint16_t id) {
            return pages && hasResource(pages, book::kPictureType, id);
        });
        // Has to come before the loop: it sets the document path, the spread shapes and the flag
        // that checkHotspots depends on.
        loadDocument();
        for (int n = 1; n <= last; ++n) {
            if (pages)
                checkPicture(pages, n);
            if (m_documentRead)
                checkHotspots(n);
        }
        // Runs before checkSpreadsPast, which reads the m_picturesPast flag set here.
        if (pages)
            checkPicturesPast(pages, last);
        if (m_documentRead)
            checkSpreadsPast(last);
        freeModule(pages);
        checkVideos();
        std::printf("%d spread%s, %d hotspots, %d video packages: %d problem%s\n", last,
                    last == 1 ? "" : "s", m_hotspots, m_videos, m_problems,
                    m_problems == 1 ? "" : "s");
        return m_problems ? 1 : 0;
    }

private:
    // The arguments go straight to printf, so a std::string must be passed as c_str(). This is the
    // one place where m_problems grows.
    template <typename... Args> void problem(const char* format, Args... args) {
        std::printf(format, args...);
        std::printf("\n");
        ++m_problems;
    }

    // What of the reader's limits the document passes, if it can be read at all.
    std::string documentLimit() const {
        std::string error;
        const auto bytes = readFile(m_documentPath, error);
        // A file that cannot be read gives an empty string, the same as no limit passed, and
        // loadDocument then prints its general message.
        return bytes ? hotspotDocumentLimit(std::string(bytes->begin(), bytes->end()))
                     : std::string();
    }

    void checkPicture(HMODULE pages, int n) {
        QImage image;
        // Two failures are told apart: a false result means the resource is missing, a null image
        // after a true result means it is there but does not decode.
        const unsigned id = book::pictureId(n);
        if (!LoadPageImage(image, pages, book::pictureId(n)))
            problem("spread %d: picture JPG %u missing from BK.dll", n, id);
        else if (image.isNull())
            problem("spread %d: picture JPG %u in BK.dll does not decode", n, id);
    }

    // A picture after a gap is never shown: the viewer's book ends at the gap.
    // The gap is one problem, however many pictures follow it.
    void checkPicturesPast(HMODULE pages, int last) {
        // Counting starts at last + 2 because last + 1 is the gap itself. With pictures 1 to 10,
        // 12 and 13, `last` is 10, spread 11 is named as missing and `after` is 2.
        int after = 0;
        for (int n = last + 2; n <= book::kMaxSpreads; ++n)
            after += hasResource(pages, book::kPictureType, book::pictureId(n)) ? 1 : 0;
        m_picturesPast = after > 0;
        if (m_picturesPast)
            problem("spread %d: picture JPG %u missing from BK.dll, so the book ends at spread %d "
                    "and %d later picture%s never shown",
                    last + 1, static_cast<unsigned>(book::pictureId(last + 1)), last, after,
                    after == 1 ? " is" : "s are");
    }

    // Hotspots past the last picture are never shown either (where a gap in
    // the pictures is the cause, its problem says so already).
    void checkSpreadsPast(int last) {
        // Spread numbers start at 1, so 0 stands for none found. Only the two ends are kept:
        // hotspots on spreads 12 and 14 are reported as "12 to 14", even if 13 has none.
        int first = 0;
        int final = 0;
        for (int n = last + 1; n <= book::kMaxSpreads; ++n) {
            const SpreadShape& shape = m_shapes.at(static_cast<std::size_t>(n - 1));
            if (shape.found && shape.m > 0) {
                first = first ? first : n;
                final = n;
            }
        }
        if (!first || m_picturesPast)
            return;
        if (first == final)
            problem("UserInfo.dll: spread %d has hotspots but no picture in BK.dll (the book ends "
                    "at spread %d)",
                    first, last);
        else
            problem("UserInfo.dll: spreads %d to %d have hotspots but no picture in BK.dll (the "
                    "book ends at spread %d)",
                    first, final, last);
    }

    void loadDocument() {
        m_documentPath = inFolder(m_folder, book::kHotspotDocument);
        // Any result but Read leaves m_documentRead false, so run() skips the hotspot checks and
        // the unreadable document is reported once, not again for each spread.
        switch (readSpreadShapes(m_documentPath, book::kMaxSpreads, m_shapes)) {
        case DocumentShape::Unreadable:
            if (const std::string limit = documentLimit(); !limit.empty())
                problem("UserInfo.dll: err xml (%s, more than the reader takes)", limit.c_str());
            else
                problem("UserInfo.dll: err xml (missing, empty or not well-formed)");
            break;
        case DocumentShape::NoRoot:
            problem("UserInfo.dll: no root element");
            break;
        case DocumentShape::Read:
            m_documentRead = true;
            break;
        }
    }

    // Needs a document that was read. A spread without its element, its count or loadable hotspots
    // gives one problem and is left at that.
    void checkHotspots(int n) {
        const std::string name = book::spreadElementName(n);
        const SpreadShape& shape = m_shapes.at(static_cast<std::size_t>(n - 1));
        if (!shape.found) {
            problem("spread %d: no element %s in UserInfo.dll", n, name.c_str());
            return;
        }
        if (!shape.hasCount) {
            problem("spread %d: %s has no count element with \"m\"", n, name.c_str());
            return;
        }
        const int m = shape.m;
        std::vector<HotspotRect> rects;
        std::vector<std::string> texts;
        if (readHotspots(m_documentPath, n, rects, texts) != HotspotLoad::Read) {
            problem("spread %d: the hotspot reader cannot load UserInfo.dll", n);
            return;
        }
        // A wrong count does not end the check; the hotspots that were read are still examined.
        // Numbering starts at 0, so the number read is also the first one missing: a count of 5
        // with 3 read names N_3.
        if (m < 0)
            problem("spread %d: %s counts %d hotspots", n, name.c_str(), m);
        else if (static_cast<int>(rects.size()) < m)
            problem("spread %d: %s counts %d hotspots but has no element N_%zu", n, name.c_str(), m,
                    rects.size());
        // Counts the hotspots really read, not the number the document claims.
        m_hotspots += static_cast<int>(rects.size());
        // The sound package is opened only for a spread with hotspots, so one without them needs
        // no package.
        if (rects.empty())
            return;

        const std::string audioPath = book::audioPackagePath(n);
        const std::string audioName = baseName(audioPath);
        HMODULE audio = loadModule(inFolder(m_folder, audioPath));
        if (!audio)
            problem("spread %d: %s missing or not a resource package", n, audioName.c_str());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const HotspotRect& r = rects[i];
            // The right and bottom edges may equal the canvas size but not pass it. Equal left and
            // right edges make an empty rectangle.
            if (r.left >= r.right || r.top >= r.bottom || r.left < 0 || r.top < 0 ||
                r.right > book::kCanvasWidth || r.bottom > book::kCanvasHeight)
                problem("spread %d: hotspot %zu rectangle (%d, %d)-(%d, %d) is empty or not "
                        "inside %d x %d",
                        n, i, r.left, r.top, r.right, r.bottom, book::kCanvasWidth,
                        book::kCanvasHeight);
            const unsigned sound = book::sentenceSoundId(static_cast<int>(i));
            // Without the package no single sound is looked up, so a missing package is one
            // problem and not one for each hotspot.
            if (audio && !findResource(audio, book::kSoundType, static_cast<std::uint16_t>(sound)))
                problem("spread %d: hotspot %zu has no sound WAVE %u in %s", n, i, sound,
                        audioName.c_str());
            // The reader turns what decodes neither as UTF-8 nor as GBK into U+FFFD.
            if (i < texts.size() && texts[i].find("\xEF\xBF\xBD") != std::string::npos)
                problem("spread %d: hotspot %zu text does not decode (neither UTF-8 nor GBK)", n,
                        i);
        }
        freeModule(audio);
    }

    // Videos are optional: a book without any (the viewer then says it has no
    // animations) is complete. Once a unit has one, every unit needs one,
    // since the viewer's unit buttons all play.
    void checkVideos() {
        // The first pass only counts packages that exist as regular files. The second judges all
        // of them, and only if the first found at least one.
        for (const char* package : video::kUnitPackages) {
            struct stat st {};
            if (::stat(inFolder(m_folder, package).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                ++m_videos;
        }
        if (m_videos == 0)
            return;
        for (const char* package : video::kUnitPackages)
            checkVideo(package);
    }

    void checkVideo(const char* viewerPath) {
        const std::string name = baseName(viewerPath);
        const std::string path = inFolder(m_folder, viewerPath);
        struct stat st {};
        std::FILE* file = nullptr;
        // The order matters: fopen is reached only for a regular file, and `file` is set only
        // there. A package that exists but cannot be opened is also reported as missing.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            !(file = std::fopen(path.c_str(), "rb"))) {
            problem("%s: video package missing", name.c_str());
            return;
        }
        // Kept as an int so that EOF stays distinct from a 0xFF byte; the cast to a byte comes
        // only after the EOF test.
        const int first = std::fgetc(file);
        std::fclose(file);
        if (first == EOF)
            problem("%s: video package is empty", name.c_str());
        else if (static_cast<std::uint8_t>(first) == video::kPlayableMarker)
            problem("%s: video package is playable, not in the stored state", name.c_str());
    }

    std::string m_folder;
    std::string m_documentPath;
    // Spread n is at index n - 1; filled by loadDocument.
    std::vector<SpreadShape> m_shapes;
    bool m_documentRead = false;
    int m_problems = 0;
    int m_hotspots = 0;
    int m_videos = 0;            // unit packages present
    bool m_picturesPast = false; // pictures after a gap in BK.dll
};

} // namespace

// A path that is no folder ends here with one message, instead of a problem for every file in it.
int runCheck(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail("no content folder " + folder);
    return Checker(folder).run();
}

} // namespace norvel::pack
