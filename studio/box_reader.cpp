// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/box_reader.h"

#include "logic/book/book.h"
#include "tools/bookmake/page_ocr.h"

#include <cmath>

namespace norvel::studio {

namespace {

// Reads the text in a hotspot's rectangle: the rectangle is scaled from canvas to picture, the
// reader for the language recognises its words, and they are joined into one string. Readers are
// made at the first use of a language and kept for later calls. The character test serves both the
// choice of language and the spacing; its range takes in Chinese punctuation and Japanese kana
// besides the ideographs.
bool isChinese(QChar c) {
    return c.unicode() >= 0x3000 && c.unicode() <= 0x9fff;
}

} // namespace

// Defined here because the header only declares PageReader, and unique_ptr needs the whole type to
// delete it.
BoxReader::BoxReader() = default;
BoxReader::~BoxReader() = default;

std::string languageOfText(const QString& text) {
    for (const QChar c : text)
        if (isChinese(c))
            return "chi_sim+eng";
    return "eng";
}

QString BoxReader::read(const QImage& picture, const HotspotRect& rect, const std::string& language,
                        bool* ready) {
    auto& reader = m_readers[language];
    if (!reader)
        reader = std::make_unique<bookmake::PageReader>(language);
    if (ready)
        *ready = reader->ready();
    if (!reader->ready() || picture.isNull())
        return {};
    // The rectangle in the picture's own pixels, a little wider so that
    // letters the box cuts are read whole.
    const double sx = picture.width() / double(book::kCanvasWidth);
    const double sy = picture.height() / double(book::kCanvasHeight);
    const int margin = 3;
    // Rounded outwards, less one because QRect's second corner is included. At twice the canvas
    // size, 10 to 20 becomes 14 to 45. The intersection trims a margin that leaves the picture.
    const QRect area = QRect(QPoint(int(std::floor((rect.left - margin) * sx)),
                                    int(std::floor((rect.top - margin) * sy))),
                             QPoint(int(std::ceil((rect.right + margin) * sx)) - 1,
                                    int(std::ceil((rect.bottom + margin) * sy)) - 1))
                           .intersected(picture.rect());
    if (area.isEmpty())
        return {};
    QString text;
    for (const bookmake::OcrWord& word : reader->read(picture, area)) {
        const QString w = QString::fromStdString(word.text).trimmed();
        if (w.isEmpty())
            continue;
        // Chinese runs on without spaces; everything else is spaced.
        if (!text.isEmpty() && !(isChinese(text.back()) && isChinese(w.front())))
            text += ' ';
        text += w;
    }
    return text;
}

} // namespace norvel::studio
