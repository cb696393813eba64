// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/page_source.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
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

QImage fitted(const QImage& page) {
    if (page.width() <= kPageWidth && page.height() <= kPageHeight)
        return page;
    return page.scaled(kPageWidth, kPageHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::string tooMany(int maxPages) {
    return "more than " + std::to_string(maxPages) + " pages: a book has at most pages 2 to " +
           std::to_string(maxPages + 1);
}

bool startsWith(const QByteArray& head, const char* magic) {
    return head.startsWith(magic);
}

// Poppler describes each fault of a broken PDF on standard error; the tool
// says in one line which file it could not use.
void ignorePopplerMessage(const std::string&, void*) {}

bool loadPdf(const std::string& file, int maxPages, std::vector<QImage>& pages,
             std::string& error) {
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
    }
    return true;
}

} // namespace

PageSource loadPages(const std::vector<std::string>& files, int maxPages) {
    QImageReader::setAllocationLimit(kMaxDecodedMegabytes);
    PageSource source;
    for (const std::string& file : files) {
        QFile in(QString::fromStdString(file));
        if (!in.open(QIODevice::ReadOnly)) {
            source.error = file + ": cannot open";
            return source;
        }
        const QByteArray head = in.read(8);
        in.close();
        if (startsWith(head, "%PDF")) {
            if (!loadPdf(file, maxPages, source.pages, source.error))
                return source;
            continue;
        }
        const bool picture = startsWith(head, "\xFF\xD8\xFF") || startsWith(head, "\x89PNG") ||
                             startsWith(head, "II*") || startsWith(head, "MM");
        if (picture && static_cast<int>(source.pages.size()) >= maxPages) {
            source.error = tooMany(maxPages);
            return source;
        }
        QImageReader reader(QString::fromStdString(file));
        reader.setAutoTransform(true);
        QImage image;
        if (picture)
            image = reader.read();
        if (image.isNull()) {
            source.error = file + ": not a JPEG, PNG, TIFF or PDF page that decodes";
            return source;
        }
        source.pages.push_back(fitted(image));
    }
    return source;
}

} // namespace norvel::bookmake
