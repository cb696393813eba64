// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/page_source.h"

#include "tools/bookmake/make_stages.h"
#include "tools/bookmake/parallel.h"
#include "tools/bookrules/characters.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

namespace norvel::bookmake {
namespace {

// A scan of 20000 x 20000 pixels is larger than any page needs and would
// take gigabytes; the reader refuses it instead (the limit is in megabytes).
constexpr int kMaxDecodedMegabytes = 256;

// Only ever shrinks, keeping the proportions: 1804 x 1140 becomes 902 x 570, while a smaller
// picture comes back at its own size.
QImage fitted(const QImage& page) {
    if (page.width() <= kPageWidth && page.height() <= kPageHeight)
        return page;
    return page.scaled(kPageWidth, kPageHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::string tooMany(int maxPages) {
    return "more than " + std::to_string(maxPages) + " pages: a book has at most pages 2 to " +
           std::to_string(maxPages + 1);
}

// `magic` ends at its first zero byte, so a signature can be given only up to there.
bool startsWith(const QByteArray& head, const char* magic) {
    return head.startsWith(magic);
}

// Poppler describes each fault of a broken PDF on standard error; the tool
// says in one line which file it could not use.
void ignorePopplerMessage(const std::string&, void*) {}

// A text layer is used when it holds words and is text: a font without a
// character map gives control characters, private-use code points or U+FFFD.
bool usableText(const std::vector<OcrWord>& words) {
    int letters = 0;
    int bad = 0;
    for (const OcrWord& w : words) {
        std::vector<char32_t> cps;
        if (!decodeUtf8(w.text, cps))
            return false;
        for (char32_t c : cps) {
            if (c < 0x20 || c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF))
                ++bad;
            else if (isWordCharacter(c))
                ++letters;
        }
    }
    return letters >= 2 && bad * 10 <= letters;
}

// The words of a page's text layer at `scale` pixels per point. Poppler gives
// them in reading order; a word below the last one's line, or back to its
// left, starts a new line. Text set at an angle is left to OCR.
std::vector<OcrWord> textLayer(const poppler::page& page, double scale) {
    std::vector<OcrWord> words;
    int line = -1;
    PixelBox last;
    for (const poppler::text_box& box : page.text_list()) {
        if (box.rotation() != 0)
            return {};
        const poppler::byte_array utf8 = box.text().to_utf8();
        std::string text(utf8.begin(), utf8.end());
        if (text.empty())
            continue;
        const poppler::rectf r = box.bbox();
        OcrWord w;
        w.text = std::move(text);
        w.box = {static_cast<int>(std::floor(r.left() * scale)),
                 static_cast<int>(std::floor(r.top() * scale)),
                 static_cast<int>(std::ceil(r.right() * scale)),
                 static_cast<int>(std::ceil(r.bottom() * scale))};
        if (w.box.empty())
            continue;
        const int middle = (w.box.top + w.box.bottom) / 2;
        if (line < 0 || middle < last.top || middle >= last.bottom || w.box.left < last.left)
            ++line;
        // A font's box runs from its ascent to its descent, a fifth of it
        // below the baseline.
        w.baseline = w.box.bottom - w.box.height() / 5;
        w.firstLetterTop = w.box.top;
        w.confidence = 100;
        w.line = w.paragraph = line;
        last = w.box;
        words.push_back(std::move(w));
    }
    for (OcrWord& w : words) {
        w.lineBox = w.box;
        for (const OcrWord& o : words)
            if (o.line == w.line)
                w.lineBox = w.lineBox.united(o.box);
    }
    return usableText(words) ? words : std::vector<OcrWord>{};
}

bool loadPdf(const std::string& file, int maxPages, std::vector<QImage>& pages,
             std::vector<std::vector<OcrWord>>& textLayers, std::string& error) {
    poppler::set_debug_error_function(ignorePopplerMessage, nullptr);
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    if (!doc || doc->is_locked()) {
        error = file + ": not a PDF that opens";
        return false;
    }
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_rgb24);
    const int count = doc->pages();
    // A damaged file may still open, with its page tree lost.
    if (count <= 0) {
        error = file + ": the PDF cannot be read (no page in it opens)";
        return false;
    }
    if (count > maxPages - static_cast<int>(pages.size())) {
        error = tooMany(maxPages);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        if (!page) {
            error = file + ": page " + std::to_string(i + 1) + " does not open";
            return false;
        }
        const poppler::rectf box = page->page_rect();
        if (box.width() <= 0 || box.height() <= 0) {
            error = file + ": page " + std::to_string(i + 1) + " has no size";
            return false;
        }
        // Points are 1/72 inch: the resolution that makes the page fill a spread's half.
        const double scale = std::min(kPageWidth / box.width(), kPageHeight / box.height());
        const double dpi = 72.0 * scale;
        poppler::image image = renderer.render_page(page.get(), dpi, dpi);
        if (!image.is_valid()) {
            error = file + ": page " + std::to_string(i + 1) + " does not render";
            return false;
        }
        const QImage view(reinterpret_cast<const uchar*>(image.const_data()), image.width(),
                          image.height(), image.bytes_per_row(), QImage::Format_RGB888);
        pages.push_back(fitted(view.copy()));
        // Upright pages only: a rotated page's text would need turning too.
        const double pixelsPerPoint = scale * pages.back().width() / std::max(1, view.width());
        textLayers.push_back(page->orientation() == poppler::page::portrait
                                 ? textLayer(*page, pixelsPerPoint)
                                 : std::vector<OcrWord>{});
    }
    return true;
}

// A picture whose decoded pixels pass the reader's limit, said with its size
// and the limit; empty when it fits (or its size is not known before reading).
std::string tooLarge(const std::string& file, const QImageReader& reader) {
    const QSize size = reader.size();
    const double megabytes = double(size.width()) * size.height() * 4 / (1 << 20);
    if (!size.isValid() || megabytes <= kMaxDecodedMegabytes)
        return {};
    const int side = static_cast<int>(std::sqrt(kMaxDecodedMegabytes * double(1 << 20) / 4));
    return file + ": a picture of " + std::to_string(size.width()) + " x " +
           std::to_string(size.height()) + " pixels, too large to read (at most " +
           std::to_string(kMaxDecodedMegabytes) + " MB decoded, as " + std::to_string(side) +
           " x " + std::to_string(side) + ")";
}

// Every frame of a picture file, each a page: a scanner writes a stack of
// pages into one TIFF.
bool loadPicture(const std::string& file, int maxPages, std::vector<QImage>& pages,
                 std::string& error) {
    QImageReader reader(QString::fromStdString(file));
    reader.setAutoTransform(true);
    const int frames = std::max(1, reader.imageCount());
    if (frames > maxPages - static_cast<int>(pages.size())) {
        error = frames == 1 ? tooMany(maxPages)
                            : file + ": " + std::to_string(frames) +
                                  " frames, a page each: " + tooMany(maxPages);
        return false;
    }
    for (int frame = 0;; ++frame) {
        if (std::string large = tooLarge(file, reader); !large.empty()) {
            error = large;
            return false;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            if (frame > 0)
                error = file + ": frame " + std::to_string(frame + 1) + " does not decode";
            else
                error = file + ": not a JPEG, PNG, TIFF or PDF page that decodes";
            return false;
        }
        pages.push_back(fitted(image));
        if (frame + 1 >= frames || !reader.jumpToNextImage())
            return true;
    }
}

} // namespace

PageSource loadPages(const std::vector<std::string>& files, int maxPages) {
    QImageReader::setAllocationLimit(kMaxDecodedMegabytes);
    PageSource source;
    // Pictures of one page each, their slots in `source.pages` kept, are
    // decoded together on every core; the first file in order that does not
    // decode is the one reported, as if they had been read one by one.
    // Each keeps the reader that read its head, so the head is read once.
    struct Pending {
        std::string file;
        std::size_t slot;
        std::unique_ptr<QImageReader> reader;
    };
    std::vector<Pending> batch;
    auto decodeBatch = [&] {
        std::vector<std::string> errors(batch.size());
        parallelFor(static_cast<int>(batch.size()), 0, [&](int item, int) {
            const StageScope timed(MakeStage::DecodePages);
            Pending& p = batch[static_cast<std::size_t>(item)];
            const QImage image = p.reader->read();
            p.reader.reset();
            if (image.isNull())
                errors[static_cast<std::size_t>(item)] =
                    p.file + ": not a JPEG, PNG, TIFF or PDF page that decodes";
            else
                source.pages[p.slot] = fitted(image);
        });
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!errors[i].empty()) {
                source.error = errors[i];
                source.pages.resize(batch[i].slot);
                break;
            }
        }
        batch.clear();
        source.textLayers.resize(source.pages.size());
        return source.error.empty();
    };
    // A fault found in order stands unless a picture before it does not decode.
    auto stop = [&](std::string error) {
        if (decodeBatch())
            source.error = std::move(error);
        return source;
    };
    for (const std::string& file : files) {
        QFile in(QString::fromStdString(file));
        if (!in.open(QIODevice::ReadOnly))
            return stop(file + ": cannot open");
        const QByteArray head = in.read(8);
        in.close();
        if (startsWith(head, "%PDF")) {
            if (!decodeBatch() ||
                !loadPdf(file, maxPages, source.pages, source.textLayers, source.error))
                return source;
            continue;
        }
        const bool picture = startsWith(head, "\xFF\xD8\xFF") || startsWith(head, "\x89PNG") ||
                             startsWith(head, "II*") || startsWith(head, "MM");
        if (!picture)
            return stop(file + ": not a JPEG, PNG, TIFF or PDF page that decodes");
        // Counted before anything is decoded: a picture past the book's last
        // page is refused as it is.
        if (static_cast<int>(source.pages.size()) >= maxPages)
            return stop(tooMany(maxPages));
        auto reader = std::make_unique<QImageReader>(QString::fromStdString(file));
        reader->setAutoTransform(true);
        if (reader->imageCount() <= 1) {
            if (std::string large = tooLarge(file, *reader); !large.empty())
                return stop(large);
            batch.push_back({file, source.pages.size(), std::move(reader)});
            source.pages.emplace_back();
            continue;
        }
        reader.reset();
        if (!decodeBatch())
            return source;
        const bool loaded = loadPicture(file, maxPages, source.pages, source.error);
        source.textLayers.resize(source.pages.size());
        if (!loaded)
            return source;
    }
    decodeBatch();
    return source;
}

} // namespace norvel::bookmake
