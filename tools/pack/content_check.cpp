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

std::string baseName(const std::string& viewerPath) {
    return viewerPath.substr(viewerPath.rfind('/') + 1);
}

// The viewer's paths are "./BK/<name>"; the check reads <name> in `folder`.
std::string inFolder(const std::string& folder, const std::string& viewerPath) {
    return folder + "/" + baseName(viewerPath);
}

class Checker {
public:
    explicit Checker(std::string folder) : m_folder(std::move(folder)) {}

    int run() {
        HMODULE pages = loadModule(inFolder(m_folder, book::kPagePackage));
        if (!pages)
            problem("BK.dll: missing or not a resource package");
        loadDocument();
        for (int n = 1; n <= book::kLastSpread; ++n) {
            if (pages)
                checkPicture(pages, n);
            if (m_documentRead)
                checkHotspots(n);
        }
        freeModule(pages);
        for (const char* package : video::kUnitPackages)
            checkVideo(package);
        std::printf("%d spreads, %d hotspots, %d video packages: %d problem%s\n", book::kLastSpread,
                    m_hotspots, video::kUnitCount, m_problems, m_problems == 1 ? "" : "s");
        return m_problems ? 1 : 0;
    }

private:
    template <typename... Args> void problem(const char* format, Args... args) {
        std::printf(format, args...);
        std::printf("\n");
        ++m_problems;
    }

    // What of the reader's limits the document passes, if it can be read at all.
    std::string documentLimit() const {
        std::string error;
        const auto bytes = readFile(m_documentPath, error);
        return bytes ? hotspotDocumentLimit(std::string(bytes->begin(), bytes->end()))
                     : std::string();
    }

    void checkPicture(HMODULE pages, int n) {
        QImage image;
        const unsigned id = book::pictureId(n);
        if (!LoadPageImage(image, pages, book::pictureId(n)))
            problem("spread %d: picture JPG %u missing from BK.dll", n, id);
        else if (image.isNull())
            problem("spread %d: picture JPG %u in BK.dll does not decode", n, id);
    }

    void loadDocument() {
        m_documentPath = inFolder(m_folder, book::kHotspotDocument);
        switch (readSpreadShapes(m_documentPath, book::kLastSpread, m_shapes)) {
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
        if (m < 0)
            problem("spread %d: %s counts %d hotspots", n, name.c_str(), m);
        else if (static_cast<int>(rects.size()) < m)
            problem("spread %d: %s counts %d hotspots but has no element N_%zu", n, name.c_str(), m,
                    rects.size());
        m_hotspots += static_cast<int>(rects.size());
        if (rects.empty())
            return;

        const std::string audioPath = book::audioPackagePath(n);
        const std::string audioName = baseName(audioPath);
        HMODULE audio = loadModule(inFolder(m_folder, audioPath));
        if (!audio)
            problem("spread %d: %s missing or not a resource package", n, audioName.c_str());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const HotspotRect& r = rects[i];
            if (r.left >= r.right || r.top >= r.bottom || r.left < 0 || r.top < 0 ||
                r.right > book::kCanvasWidth || r.bottom > book::kCanvasHeight)
                problem("spread %d: hotspot %zu rectangle (%d, %d)-(%d, %d) is empty or not "
                        "inside %d x %d",
                        n, i, r.left, r.top, r.right, r.bottom, book::kCanvasWidth,
                        book::kCanvasHeight);
            const unsigned sound = book::sentenceSoundId(static_cast<int>(i));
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

    void checkVideo(const char* viewerPath) {
        const std::string name = baseName(viewerPath);
        const std::string path = inFolder(m_folder, viewerPath);
        struct stat st {};
        std::FILE* file = nullptr;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            !(file = std::fopen(path.c_str(), "rb"))) {
            problem("%s: video package missing", name.c_str());
            return;
        }
        const int first = std::fgetc(file);
        std::fclose(file);
        if (first == EOF)
            problem("%s: video package is empty", name.c_str());
        else if (static_cast<std::uint8_t>(first) == video::kPlayableMarker)
            problem("%s: video package is playable, not in the stored state", name.c_str());
    }

    std::string m_folder;
    std::string m_documentPath;
    std::vector<SpreadShape> m_shapes;
    bool m_documentRead = false;
    int m_problems = 0;
    int m_hotspots = 0;
};

} // namespace

int runCheck(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail("no content folder " + folder);
    return Checker(folder).run();
}

} // namespace norvel::pack
