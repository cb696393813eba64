// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/page_ocr.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cmath>

namespace norvel::bookmake {
namespace {

// Print on a page picture is small for the recogniser, which reads best with
// capitals some 40 pixels high: it reads the picture enlarged by this factor,
// at the resolution that makes of it (told, so that it does not guess and warn).
constexpr int kEnlarge = 2;
constexpr int kSourceDpi = 300;

PixelBox back(int l, int t, int r, int b, const QRect& area) {
    return {l / kEnlarge + area.x(), t / kEnlarge + area.y(),
            (r + kEnlarge - 1) / kEnlarge + area.x(), (b + kEnlarge - 1) / kEnlarge + area.y()};
}

} // namespace

PageReader::PageReader(const std::string& language)
    : m_api(new tesseract::TessBaseAPI), m_language(language) {
    // Null data path: the data Debian's tesseract-ocr-* packages install.
    m_ready = m_api->Init(nullptr, language.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
    if (m_ready) {
        // One block of lines, without Tesseract's own page layout: that takes
        // the stems of letters standing one above the other in consecutive
        // lines ("The", "The", "The") for a rule between columns and cuts
        // them out. Columns, badges and pictures are the sentence rules' work.
        m_api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        m_api->SetVariable("debug_file", "/dev/null");
    }
}

PageReader::~PageReader() {
    m_api->End();
}

std::vector<OcrWord> PageReader::read(const QImage& picture, const QRect& area) {
    std::vector<OcrWord> words;
    if (!m_ready)
        return words;
    const QImage gray = picture.copy(area)
                            .convertToFormat(QImage::Format_Grayscale8)
                            .scaled(area.width() * kEnlarge, area.height() * kEnlarge,
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_api->SetImage(gray.constBits(), gray.width(), gray.height(), 1,
                    static_cast<int>(gray.bytesPerLine()));
    m_api->SetSourceResolution(kSourceDpi);
    if (m_api->Recognize(nullptr) != 0)
        return words;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (!it)
        return words;
    int paragraph = -1;
    int line = -1;
    PixelBox lineBox;
    int baseX1 = 0, baseY1 = 0, baseX2 = 0, baseY2 = 0;
    const tesseract::PageIteratorLevel level = tesseract::RIL_WORD;
    do {
        if (it->Empty(level))
            continue;
        if (it->IsAtBeginningOf(tesseract::RIL_PARA) || paragraph < 0)
            ++paragraph;
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || line < 0) {
            ++line;
            int l = 0, t = 0, r = 0, b = 0;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b);
            lineBox = back(l, t, r, b, area);
            if (!it->Baseline(tesseract::RIL_TEXTLINE, &baseX1, &baseY1, &baseX2, &baseY2))
                baseX1 = baseX2 = 0, baseY1 = baseY2 = b;
        }
        std::unique_ptr<char[]> text(it->GetUTF8Text(level));
        if (!text)
            continue;
        int l = 0, t = 0, r = 0, b = 0;
        it->BoundingBox(level, &l, &t, &r, &b);
        OcrWord word;
        int fl = 0, ft = t, fr = 0, fb = 0;
        it->BoundingBox(tesseract::RIL_SYMBOL, &fl, &ft, &fr, &fb);
        word.firstLetterTop = ft / kEnlarge + area.y();
        word.text = text.get();
        word.box = back(l, t, r, b, area);
        word.lineBox = lineBox;
        // A page scanned askew has a sloping baseline: take it where the word is.
        const double centre = (l + r) / 2.0;
        const double slope =
            baseX2 != baseX1 ? double(baseY2 - baseY1) / double(baseX2 - baseX1) : 0.0;
        word.baseline =
            static_cast<int>(std::lround((baseY1 + slope * (centre - baseX1)) / kEnlarge)) +
            area.y();
        word.confidence = it->Confidence(level);
        word.paragraph = paragraph;
        word.line = line;
        words.push_back(std::move(word));
    } while (it->Next(level));
    m_api->Clear();
    return words;
}

} // namespace norvel::bookmake
