// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/book_maker.h"

#include "logic/book/book.h"
#include "logic/book/hotspot_writer.h"
#include "logic/package/pe_writer.h"
#include "logic/package/video_package_format.h"
#include "tools/bookmake/audio/book_audio.h"
#include "tools/bookmake/contact_sheet.h"
#include "tools/bookmake/make_stages.h"
#include "tools/bookmake/pack_io.h"
#include "tools/bookmake/page_ocr.h"
#include "tools/bookmake/page_source.h"
#include "tools/bookmake/parallel.h"
#include "tools/bookmake/sentence_sounds.h"
#include "tools/bookmake/spread_hotspots.h"
#include "tools/bookmake/spread_picture.h"
#include "tools/bookmake/video_store.h"
#include "tools/bookrules/review_file.h"
#include "tools/bookrules/review_flags.h"
#include "tools/bookrules/wave_format.h"

#include <QBuffer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace norvel::bookmake {
namespace {

namespace fs = std::filesystem;

constexpr int kBookPages = 2 * book::kMaxSpreads; // pages 2 .. 401

struct SpreadResult {
    std::vector<std::uint8_t> jpeg;
    bool jpegDecodes = false; // checked by the worker, so the writing need not decode it again
    std::vector<WrittenHotspot> hotspots;
    std::vector<std::vector<std::uint8_t>> waves;
    std::vector<std::string> reports;
    std::vector<std::vector<std::string>> flags; // per hotspot, the reasons to check it
    std::string sheetError;                      // the review picture could not be written
    // How sure the recogniser was of each hotspot; empty where no OCR read them.
    std::vector<HotspotReading> readings;
};

// Every reason to check each of a spread's hotspots, in hotspot order: the
// one place where what each step doubts about a spread comes together. A
// hotspot from a text layer or the teacher's sentences file is read surely.
std::vector<std::vector<std::string>> gatherFlags(const std::vector<WrittenHotspot>& hotspots,
                                                  const SpreadSounds& sounds,
                                                  const std::vector<HotspotReading>& readings) {
    std::vector<std::vector<std::string>> flags(hotspots.size());
    for (std::size_t i = 0; i < flags.size() && i < readings.size(); ++i)
        if (doubtfulReading(readings[i]))
            flags[i].push_back(kFlagLowOcrConfidence);
    for (std::size_t i = 0; i < flags.size() && i < sounds.flags.size(); ++i)
        flags[i].insert(flags[i].end(), sounds.flags[i].begin(), sounds.flags[i].end());
    return flags;
}

// Reports the fault on standard error, for a step that returns whether it went well.
bool failed(const std::string& message) {
    pack::fail(message);
    return false;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
std::string baseName(const std::string& viewerPath) {
    return viewerPath.substr(viewerPath.rfind('/') + 1);
}

std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::vector<std::uint8_t> png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

class Maker {
public:
    explicit Maker(const MakeOptions& options) : m_options(options) {}

    int run() {
        const std::string& lang = m_options.language;
        if (lang != "eng" && lang != "chi_sim+eng" && lang != "chi_sim")
            return pack::fail("unknown language \"" + lang +
                              "\" (want eng, chi_sim+eng or chi_sim)");
        // Every sentence is read aloud by the helper, for its sound or to find it in a recording.
        if (!bookaudio::speechHelperFound())
            return pack::fail("the speech helper " + bookaudio::speechHelperPath() +
                              " is missing: no sentence can be read aloud or found in a recording");
        if (m_options.recordings) {
            std::error_code ec;
            if (!fs::is_directory(*m_options.recordings, ec))
                return pack::fail("no recordings folder " + *m_options.recordings);
            m_recordings = scanRecordings(*m_options.recordings);
        }
        if (m_options.videos) {
            std::error_code ec;
            if (!fs::is_directory(*m_options.videos, ec))
                return pack::fail("no videos folder " + *m_options.videos);
        }
        // The first engine starts while the pages are read: it is the check that
        // the language's data is there, and the first worker's engine.
        auto firstReader = std::async(std::launch::async, [&] {
            const StageScope timed(MakeStage::Ocr);
            return std::make_unique<PageReader>(lang);
        });
        PageSource source = [&] {
            const StageScope timed(MakeStage::DecodePages);
            return loadPages(m_options.pages, kBookPages);
        }();
        if (!source.error.empty())
            return pack::fail(source.error);
        if (source.pages.empty())
            return pack::fail("no pages given");
        m_pages = std::move(source.pages);
        m_textLayers = std::move(source.textLayers);
        m_textLayers.resize(m_pages.size());
        const int spreads = (static_cast<int>(m_pages.size()) + 1) / 2;
        if (m_options.texts && !readTexts(spreads))
            return 1;
        if (needsOcr(spreads)) {
            m_readers[0] = firstReader.get();
            if (!m_readers[0]->ready())
                return pack::fail("no Tesseract data for \"" + lang +
                                  "\" (install tesseract-ocr-eng and tesseract-ocr-chi-sim)");
        }
        if (!makeFolders())
            return 1;
        makeSpreads();
        // The engines are let go of on every core while the book is written.
        auto release = std::async(std::launch::async, [this] {
            parallelFor(static_cast<int>(m_readers.size()), 0, [this](int item, int) {
                m_readers[static_cast<std::size_t>(item)].reset();
            });
        });
        const StageScope timed(MakeStage::Writing);
        return writeBook() ? 0 : 1;
    }

private:
    bool readTexts(int spreads) {
        std::string error;
        const auto bytes = pack::readFile(*m_options.texts, error);
        if (!bytes)
            return failed(error);
        auto parsed = parseReviewFile(std::string(bytes->begin(), bytes->end()), spreads, error);
        if (!parsed)
            return failed(*m_options.texts + ": " + error);
        m_corrected = std::move(*parsed);
        return true;
    }

    // Whether a spread is left whose hotspots neither the sentences file nor
    // the text layers of its pages give.
    bool needsOcr(int spreads) const {
        for (int n = 1; n <= spreads; ++n) {
            if (m_corrected.count(n))
                continue;
            const std::size_t left = 2 * static_cast<std::size_t>(n - 1);
            if (m_textLayers[left].empty() ||
                (left + 1 < m_pages.size() && m_textLayers[left + 1].empty()))
                return true;
        }
        return false;
    }

    bool makeFolders() {
        std::error_code ec;
        fs::create_directories(m_options.folder, ec);
        if (!ec)
            fs::create_directories(reviewFolder(m_options.folder), ec);
        if (ec)
            return failed("cannot make " + m_options.folder + ": " + ec.message());
        return true;
    }

    void makeSpreads() {
        const int spreads = (static_cast<int>(m_pages.size()) + 1) / 2;
        m_results.assign(static_cast<std::size_t>(spreads), {});
        std::mutex progress;
        int done = 0;
        const int threads = m_options.threads > 0 ? std::min(m_options.threads, 64) : 0;
        // The right page halves, offered to the workers that have no spread
        // left: at the end of the book a spread's halves are read at once.
        std::mutex offersLock;
        std::deque<std::shared_ptr<ReadAhead>> offers;
        std::atomic<int> unoffered{spreads};
        auto help = [&](int worker) {
            PageReader* reader =
                m_readers[static_cast<std::size_t>(worker) % m_readers.size()].get();
            while (reader) {
                std::shared_ptr<ReadAhead> offer;
                {
                    const std::lock_guard lock(offersLock);
                    if (!offers.empty()) {
                        offer = std::move(offers.front());
                        offers.pop_front();
                    }
                }
                if (offer)
                    reader->readAhead(*offer);
                else if (unoffered == 0)
                    return false;
                else // a spread just taken is about to offer its half
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return false;
        };
        auto makeSpread = [&](int item, int worker) {
            const int n = item + 1;
            SpreadResult& r = m_results[static_cast<std::size_t>(item)];
            const std::size_t leftIndex = 2 * static_cast<std::size_t>(item);
            const bool twoPages = leftIndex + 1 < m_pages.size();
            const QImage spread = [&] {
                const StageScope timed(MakeStage::DecodePages);
                return composeSpread(m_pages[leftIndex],
                                     twoPages ? &m_pages[leftIndex + 1] : nullptr);
            }();
            std::vector<OcrWord> leftWords =
                wordsOnSpread(m_textLayers[leftIndex], m_pages[leftIndex].size(), 0);
            std::vector<OcrWord> rightWords =
                twoPages
                    ? wordsOnSpread(m_textLayers[leftIndex + 1], m_pages[leftIndex + 1].size(), 1)
                    : std::vector<OcrWord>{};
            // A long book's pages are let go of as soon as their spread is made.
            m_pages[leftIndex] = QImage();
            if (twoPages)
                m_pages[leftIndex + 1] = QImage();
            std::vector<HotspotRect> leftOut;
            if (const auto it = m_corrected.find(n); it != m_corrected.end()) {
                --unoffered;
                r.hotspots = it->second;
            } else {
                const StageScope timed(MakeStage::SentenceRules);
                // Engines start on first use, one per thread, and only
                // where a page has no text of its own.
                auto& reader = m_readers[static_cast<std::size_t>(worker) % m_readers.size()];
                const bool known = !leftWords.empty() && (!twoPages || !rightWords.empty());
                if (!reader && !known) {
                    const StageScope ocr(MakeStage::Ocr);
                    reader = std::make_unique<PageReader>(m_options.language);
                }
                // The right half as findSpreadHotspots reads it; its words are
                // taken from whoever reads it first.
                std::shared_ptr<ReadAhead> right;
                if (reader && twoPages && rightWords.empty()) {
                    right = std::make_shared<ReadAhead>();
                    right->picture = &spread;
                    right->area = QRect(kSpreadWidth / 2, 0, kSpreadWidth / 2, kSpreadHeight);
                    reader->expect(right);
                    const std::lock_guard lock(offersLock);
                    offers.push_back(right);
                }
                --unoffered;
                r.hotspots =
                    findSpreadHotspots(reader.get(), spread, twoPages,
                                       {&leftWords, &rightWords, m_options.language == "chi_sim"},
                                       &leftOut, &r.readings);
                // A helper still reading the spread's half is waited for.
                if (right) {
                    reader->expect(nullptr);
                    right->settle();
                }
            }
            // Every sentence is read aloud, to be found in a recording or to be
            // its sound: the readings start now, the picture is encoded meanwhile.
            bookaudio::ReadingCache readings;
            std::vector<std::string> texts;
            for (const WrittenHotspot& h : r.hotspots)
                texts.push_back(h.text);
            auto read = std::async(std::launch::async, [&] {
                const StageScope timed(MakeStage::Synthesis);
                readings.prefetch(texts, m_options.language);
            });
            {
                const StageScope timed(MakeStage::Writing);
                r.jpeg = encodeJpeg(spread);
                r.jpegDecodes = isDecodableJpeg(r.jpeg);
            }
            read.get();
            SpreadSounds sounds = makeSpreadSounds(
                n, r.hotspots, m_options.recordings ? &m_recordings : nullptr, m_options.language);
            r.flags = gatherFlags(r.hotspots, sounds, r.readings);
            r.waves = std::move(sounds.waves);
            r.reports = std::move(sounds.reports);
            const SheetMarks marks{r.flags, std::move(leftOut)};
            // Each worker writes its own spread's review picture.
            {
                const StageScope timed(MakeStage::ContactSheets);
                std::string error;
                if (!pack::writeFileAtomically(
                        sheetPath(n), png(drawContactSheet(spread, r.hotspots, marks)), error))
                    r.sheetError = error;
            }
            std::lock_guard lock(progress);
            std::printf("spread %d of %d\n", ++done, spreads);
            std::fflush(stdout);
        };
        parallelFor(spreads, threads, makeSpread, help);
    }

    bool write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        if (!pack::writeFileAtomically(path, bytes, error))
            return failed(error);
        return true;
    }

    bool writeBook() {
        const std::string& folder = m_options.folder;
        std::vector<pe::ResourceInput> pictures;
        const int spreads = static_cast<int>(m_results.size());
        SpreadHotspots all;
        for (int n = 1; n <= spreads; ++n)
            all[n];
        for (std::size_t i = 0; i < m_results.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            SpreadResult& r = m_results[i];
            if (!r.sheetError.empty())
                return failed(r.sheetError);
            if (!r.jpegDecodes)
                return failed("spread " + std::to_string(n) + ": picture does not encode");
            pictures.push_back({book::kPictureType, book::pictureId(n), 1033, std::move(r.jpeg)});
            all[n] = r.hotspots;
            for (const std::string& report : r.reports)
                std::printf("%s\n", report.c_str());
        }
        if (!write(folder + "/" + baseName(book::kPagePackage), pe::buildResourceDll(pictures)))
            return false;
        // Packages of spreads past this book's end, left by an earlier and
        // longer make, go with the spreads.
        for (int n = 1; n <= book::kMaxSpreads; ++n)
            if (!writeSounds(n))
                return false;
        const std::string document = writeHotspotDocument(all);
        if (!write(folder + "/" + baseName(book::kHotspotDocument),
                   {document.begin(), document.end()}))
            return false;
        writeVideos();
        const std::string review = reviewFolder(folder);
        const std::string sentences = writeReviewFile(all, spreads);
        if (!write(review + "/sentences.txt", {sentences.begin(), sentences.end()}))
            return false;
        if (!writeFlags(review))
            return false;
        for (int n = spreads + 1; n <= book::kMaxSpreads; ++n) {
            std::error_code ec;
            fs::remove(sheetPath(n), ec);
        }
        std::fflush(stdout);
        return true;
    }

    // The hotspots to check, one line per hotspot and reason (a file with
    // its header alone when there is none), and the same listed in the output.
    bool writeFlags(const std::string& review) {
        std::vector<HotspotFlag> flags;
        for (std::size_t s = 0; s < m_results.size(); ++s) {
            const SpreadResult& r = m_results[s];
            for (std::size_t i = 0; i < r.flags.size() && i < r.hotspots.size(); ++i)
                for (const std::string& reason : r.flags[i])
                    flags.push_back(
                        {static_cast<int>(s) + 1, static_cast<int>(i), reason, r.hotspots[i].text});
        }
        const std::string text = writeFlagsFile(flags);
        const std::string path = review + "/" + kFlagsFileName;
        if (!write(path, {text.begin(), text.end()}))
            return false;
        if (!flags.empty())
            std::printf("to check (%s):\n", path.c_str());
        for (const HotspotFlag& flag : flags)
            std::printf("  spread %d hotspot %d \"%s\": %s\n", flag.spread, flag.number,
                        flag.text.c_str(), flag.reason.c_str());
        return true;
    }

    std::string sheetPath(int n) const {
        return reviewFolder(m_options.folder) + "/spread-" + twoDigits(n) + ".png";
    }

    // An audio package per spread with hotspots; a package left from an
    // earlier run of a spread that now has none goes.
    bool writeSounds(int n) {
        const std::string path = m_options.folder + "/" + baseName(book::audioPackagePath(n));
        const SpreadResult* r = n <= static_cast<int>(m_results.size())
                                    ? &m_results[static_cast<std::size_t>(n - 1)]
                                    : nullptr;
        if (!r || r->hotspots.empty()) {
            std::error_code ec;
            fs::remove(path, ec);
            return true;
        }
        std::vector<pe::ResourceInput> sounds;
        for (std::size_t i = 0; i < r->waves.size(); ++i) {
            // One unplayable wave fails the run before this spread's package is written; packages
            // of earlier spreads are already in place by then.
            const WaveVerdict verdict = checkWave(r->waves[i]);
            if (verdict != WaveVerdict::Plays)
                return failed("spread " + std::to_string(n) + ": the sound of hotspot " +
                              std::to_string(i) + " " + describe(verdict));
            sounds.push_back(
                {book::kSoundType, book::sentenceSoundId(static_cast<int>(i)), 1033, r->waves[i]});
        }
        return write(path, pe::buildResourceDll(sounds));
    }

    // The book made replaces the one in the folder: a unit package this run
    // does not write (no --videos, or no video for the unit) goes.
    void writeVideos() {
        for (int unit = 1; unit <= video::kUnitCount; ++unit) {
            const std::string out =
                m_options.folder + "/" + baseName(video::kUnitPackages[unit - 1]);
            std::error_code ec;
            if (!m_options.videos) {
                fs::remove(out, ec);
                continue;
            }
            const std::string in = *m_options.videos + "/unit" + std::to_string(unit) + ".mp4";
            std::string error;
            if (!fs::exists(in, ec)) {
                fs::remove(out, ec);
                std::printf("unit%d.mp4: missing; no %s written\n", unit, baseName(out).c_str());
            } else if (!storeVideo(in, out, error)) {
                fs::remove(out, ec);
                std::printf("%s\n", error.c_str());
            }
        }
    }

    const MakeOptions& m_options;
    SpreadHotspots m_corrected;
    RecordingFolder m_recordings;
    std::vector<QImage> m_pages;
    std::vector<std::vector<OcrWord>> m_textLayers; // one per page, empty: none
    std::vector<SpreadResult> m_results;
    // Slots start null and are filled by the worker that first needs one. The vector keeps its
    // size, so filling one slot does not move the others.
    std::vector<std::unique_ptr<PageReader>> m_readers =
        std::vector<std::unique_ptr<PageReader>>(64);
};

} // namespace

// Trailing slashes go first, so "./BK/" gives "./BK-review" and not a folder inside the book. The
// size test leaves a lone "/" standing.
std::string reviewFolder(const std::string& folder) {
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed + "-review";
}

int makeBook(const MakeOptions& options) {
    return Maker(options).run();
}

} // namespace norvel::bookmake
