// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/epub_export.h"

#include "logic/book/book.h"
#include "logic/package/video_package_format.h"
#include "tools/epub/epub_documents.h"
#include "tools/epub/page_audio.h"
#include "tools/epub/page_layout.h"
#include "tools/epub/page_pictures.h"
#include "tools/epub/unit_video.h"
#include "tools/epub/zip_container.h"

#include <QCryptographicHash>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

namespace norvel::epub {
namespace {

constexpr unsigned kMaxWorkers = 8;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

struct PageWork {
    ExportPage page;
    std::vector<std::uint8_t> picture;
    std::vector<std::uint8_t> sound; // MP4, empty without sound
};

struct SpreadWork {
    PageWork left;
    PageWork right;
    std::vector<std::string> notes;
    std::string error;
};

// Both pages of one spread: pictures cut, hotspots placed, sounds joined.
SpreadWork exportSpread(const SourceSpread& spread) {
    SpreadWork work;
    const auto pages = cutSpread(spread.picture);
    if (!pages) {
        work.error = "spread " + std::to_string(spread.number) + ": picture JPG " +
                     std::to_string(book::pictureId(spread.number)) + " in BK.dll does not decode";
        return work;
    }
    PageWork* halves[2] = {&work.left, &work.right};
    const PagePicture* pictures[2] = {&pages->left, &pages->right};
    std::vector<std::vector<float>> sentences[2];
    for (int s = 0; s < 2; ++s) {
        ExportPage& page = halves[s]->page;
        page.number = 2 * spread.number + s;
        page.side = s == 0 ? Side::Left : Side::Right;
        page.width = pictures[s]->width;
        page.height = pictures[s]->height;
        halves[s]->picture = pictures[s]->jpeg;
    }
    for (std::size_t i = 0; i < spread.hotspots.size(); ++i) {
        const SourceHotspot& source = spread.hotspots[i];
        const Placement place = placeHotspot(source.rect, pages->spreadWidth, pages->spreadHeight);
        const int s = place.side == Side::Left ? 0 : 1;
        ExportHotspot hotspot{"h" + std::to_string(i), source.text, place.box, std::nullopt};
        if (source.sound) {
            auto samples = decodeSentence(*source.sound);
            if (samples && !samples->empty()) {
                hotspot.clip = ClipTimes{};
                sentences[s].push_back(std::move(*samples));
            } else {
                work.notes.push_back(
                    "spread " + std::to_string(spread.number) + ": hotspot " + std::to_string(i) +
                    "'s sound WAVE " + std::to_string(book::sentenceSoundId(static_cast<int>(i))) +
                    " does not decode or is over 10 minutes long: exported without an audio clip");
            }
        }
        halves[s]->page.hotspots.push_back(std::move(hotspot));
    }
    for (int s = 0; s < 2; ++s) {
        if (sentences[s].empty())
            continue;
        std::string error;
        auto sound = encodePageSound(sentences[s], error);
        if (!sound) {
            work.error = "page " + std::to_string(halves[s]->page.number) + ": " + error;
            return work;
        }
        std::size_t next = 0;
        for (ExportHotspot& h : halves[s]->page.hotspots)
            if (h.clip) {
                h.clip->begin10Ms = sound->clips[next].begin10Ms;
                h.clip->end10Ms = sound->clips[next].end10Ms;
                ++next;
            }
        halves[s]->page.sound10Ms = sound->length10Ms;
        halves[s]->sound = std::move(sound->mp4);
    }
    return work;
}

std::vector<SpreadWork> exportSpreads(const std::vector<SourceSpread>& spreads) {
    std::vector<SpreadWork> results(spreads.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        for (std::size_t i; (i = next++) < spreads.size();)
            results[i] = exportSpread(spreads[i]);
    };
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < count; ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads)
        t.join();
    return results;
}

// A name-based identifier: the same book content gives the same one.
std::string bookIdentifier(const SourceBook& source) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    auto addBytes = [&](const std::vector<std::uint8_t>& bytes) {
        const std::string size = std::to_string(bytes.size()) + ":";
        hash.addData(QByteArrayView(size.data(), static_cast<qsizetype>(size.size())));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qsizetype>(bytes.size())));
    };
    for (const SourceSpread& spread : source.spreads) {
        addBytes(spread.picture);
        for (const SourceHotspot& h : spread.hotspots) {
            const std::string line =
                std::to_string(h.rect.left) + "," + std::to_string(h.rect.top) + "," +
                std::to_string(h.rect.right) + "," + std::to_string(h.rect.bottom) + "," + h.text;
            addBytes(bytesOf(line));
            addBytes(h.sound.value_or(std::vector<std::uint8_t>()));
        }
    }
    QByteArray digest = hash.result();
    digest[6] = static_cast<char>((digest[6] & 0x0F) | 0x50); // version 5
    digest[8] = static_cast<char>((digest[8] & 0x3F) | 0x80); // RFC 4122 variant
    const QByteArray hex = digest.left(16).toHex();
    const std::string h = hex.toStdString();
    return "urn:uuid:" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" +
           h.substr(16, 4) + "-" + h.substr(20, 12);
}

std::string utcDate(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<std::int64_t> parseDate(const std::string& date) {
    std::tm tm{};
    const char* end = strptime(date.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    if (!end || *end != '\0' || date.size() != 20)
        return std::nullopt;
    return static_cast<std::int64_t>(timegm(&tm));
}

std::string defaultTitle(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path path =
        std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    if (path.filename().empty())
        path = path.parent_path();
    if (path.filename() == "BK" && !path.parent_path().filename().empty())
        path = path.parent_path();
    const std::string name = path.filename().string();
    return name.empty() ? "Textbook" : name;
}

constexpr const char* kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles>\n"
    "<rootfile full-path=\"EPUB/package.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "</rootfiles>\n"
    "</container>\n";

} // namespace

bool validModifiedDate(const std::string& date) {
    const auto seconds = parseDate(date);
    return seconds && utcDate(*seconds) == date;
}

bool validLanguageTag(const std::string& tag) {
    // Subtags of 1 to 8 letters and digits between hyphens, the first of 2
    // to 8 letters: "en", "en-GB", "zh-Hans-CN".
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t end = std::min(tag.find('-', start), tag.size());
        const std::size_t length = end - start;
        if (length < (first ? 2u : 1u) || length > 8)
            return false;
        for (std::size_t i = start; i < end; ++i) {
            const char c = tag[i];
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool digit = c >= '0' && c <= '9';
            if (!letter && !(digit && !first))
                return false;
        }
        if (end == tag.size())
            return true;
        start = end + 1;
    }
}

std::optional<ExportedBook> exportEpub(const std::string& folder, const ExportOptions& options,
                                       Findings& findings) {
    // The encoder's and decoders' chatter is not for the teacher: what goes
    // wrong is reported in the findings.
    av_log_set_level(AV_LOG_QUIET);
    auto source = readSourceBook(folder, options.videos, findings);
    if (!source)
        return std::nullopt;
    const int lastPage = 2 * static_cast<int>(source->spreads.size()) + 1;
    if (options.coverPage != 0 && (options.coverPage < 2 || options.coverPage > lastPage)) {
        findings.errors.push_back("no page " + std::to_string(options.coverPage) +
                                  " for the cover: the book has pages 2 to " +
                                  std::to_string(lastPage));
        return std::nullopt;
    }
    std::int64_t time = source->modified;
    if (!options.modified.empty()) {
        const auto given = parseDate(options.modified);
        if (!given || !validModifiedDate(options.modified)) {
            findings.errors.push_back("the date " + options.modified +
                                      " is not of the form CCYY-MM-DDThh:mm:ssZ");
            return std::nullopt;
        }
        time = *given;
    }

    ExportBook book;
    book.title = options.title.empty() ? defaultTitle(folder) : options.title;
    book.author = options.author;
    book.language = options.language;
    book.identifier = bookIdentifier(*source);
    book.modified = utcDate(time);
    book.coverPage = options.coverPage != 0 ? options.coverPage : 3;

    std::vector<SpreadWork> spreads = exportSpreads(source->spreads);
    for (SpreadWork& work : spreads) {
        if (!work.error.empty())
            findings.errors.push_back(work.error);
        findings.notes.insert(findings.notes.end(), work.notes.begin(), work.notes.end());
    }
    if (!findings.errors.empty())
        return std::nullopt;

    std::vector<std::vector<std::string>> texts;
    for (const SourceSpread& spread : source->spreads) {
        texts.emplace_back();
        for (const SourceHotspot& h : spread.hotspots)
            texts.back().push_back(h.text);
    }
    const int units = static_cast<int>(video::kUnitCount);
    const std::vector<int> starts = unitStarts(texts, units);
    for (int start : starts)
        book.unitFirstPages.push_back(2 * start);

    ExportedBook result;
    std::vector<ZipEntry> media;
    for (SpreadWork& work : spreads)
        for (PageWork* page : {&work.left, &work.right}) {
            result.pages += 1;
            result.hotspots += static_cast<int>(page->page.hotspots.size());
            for (const ExportHotspot& h : page->page.hotspots)
                result.clips += h.clip ? 1 : 0;
            book.pages.push_back(page->page);
        }
    for (SourceVideo& video : source->videos) {
        std::string why;
        auto facts = inspectUnitVideo(video.mp4, why);
        if (!facts) {
            const std::string package = video::kUnitPackages[video.unit - 1];
            findings.notes.push_back(package.substr(package.rfind('/') + 1) + ": " + why +
                                     ": unit " + std::to_string(video.unit) +
                                     "'s video is left out");
            video.mp4.clear();
            continue;
        }
        const int u = video.unit - 1;
        const int lastSpreadOfUnit = u + 1 < units ? starts[static_cast<std::size_t>(u) + 1] - 1
                                                   : static_cast<int>(source->spreads.size());
        book.videos.push_back(
            {video.unit, facts->width, facts->height, 2 * std::max(lastSpreadOfUnit, 1) + 1});
        media.push_back({videoPosterName(video.unit), std::move(facts->poster), false});
    }
    result.videos = static_cast<int>(book.videos.size());

    std::vector<ZipEntry> entries;
    entries.push_back({"mimetype", bytesOf("application/epub+zip"), false});
    entries.push_back({"META-INF/container.xml", bytesOf(kContainer), true});
    entries.push_back({"EPUB/package.opf", bytesOf(packageDocument(book)), true});
    entries.push_back({"EPUB/nav.xhtml", bytesOf(navigationDocument(book)), true});
    entries.push_back({"EPUB/style.css", bytesOf(styleSheet()), true});
    std::size_t pageIndex = 0;
    for (SpreadWork& work : spreads)
        for (PageWork* page : {&work.left, &work.right}) {
            const ExportPage& p = book.pages[pageIndex++];
            entries.push_back(
                {"EPUB/" + pageDocumentName(p.number), bytesOf(pageXhtml(book, p)), true});
            entries.push_back(
                {"EPUB/" + pagePictureName(p.number), std::move(page->picture), false});
            if (p.sound10Ms > 0) {
                entries.push_back(
                    {"EPUB/" + pageOverlayName(p.number), bytesOf(pageSmil(p)), true});
                entries.push_back(
                    {"EPUB/" + pageSoundName(p.number), std::move(page->sound), false});
            }
        }
    std::size_t poster = 0;
    for (SourceVideo& video : source->videos) {
        if (video.mp4.empty())
            continue;
        const ExportVideo& v = book.videos[poster];
        entries.push_back(
            {"EPUB/" + videoDocumentName(v.unit), bytesOf(videoXhtml(book, v)), true});
        entries.push_back({"EPUB/" + videoFileName(v.unit), std::move(video.mp4), false});
        entries.push_back({"EPUB/" + media[poster].name, std::move(media[poster].bytes), false});
        ++poster;
    }
    std::string error;
    auto zip = writeZip(entries, time, error);
    if (!zip) {
        findings.errors.push_back(error);
        return std::nullopt;
    }
    result.epub = std::move(*zip);
    return result;
}

} // namespace norvel::epub
