#include "tools/bookmake/page_ocr.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace norvel::bookmake {
namespace {

// Pictures at twice the canvas show print at roughly this resolution; telling
// Tesseract so keeps it from guessing (and warning).
constexpr int kSourceDpi = 150;

} // namespace

PageReader::PageReader(const std::string& language) : m_api(new tesseract::TessBaseAPI) {
    // Null data path: the data Debian's tesseract-ocr-* packages install.
    m_ready = m_api->Init(nullptr, language.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
    if (m_ready) {
        m_api->SetPageSegMode(tesseract::PSM_AUTO);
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
    const QImage gray = picture.copy(area).convertToFormat(QImage::Format_Grayscale8);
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
            lineBox = {l + area.x(), t + area.y(), r + area.x(), b + area.y()};
        }
        std::unique_ptr<char[]> text(it->GetUTF8Text(level));
        if (!text)
            continue;
        int l = 0, t = 0, r = 0, b = 0;
        it->BoundingBox(level, &l, &t, &r, &b);
        OcrWord word;
        word.text = text.get();
        word.box = {l + area.x(), t + area.y(), r + area.x(), b + area.y()};
        word.lineBox = lineBox;
        word.confidence = it->Confidence(level);
        word.paragraph = paragraph;
        word.line = line;
        words.push_back(std::move(word));
    } while (it->Next(level));
    m_api->Clear();
    return words;
}

} // namespace norvel::bookmake
