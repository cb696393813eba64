// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text recognition of a spread with Tesseract: each page half is read on its
// own (a sentence never runs from one page onto the other) and its words come
// back with their boxes in spread-picture pixels.

#include "tools/bookmake/page_blocks.h"
#include "tools/bookrules/ocr_word.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace norvel::bookmake {

// One recogniser per thread: Tesseract's engine is not shared between threads.
class PageReader {
public:
    // `language` as Tesseract names it: "eng", "chi_sim+eng" or "chi_sim".
    explicit PageReader(const std::string& language);
    ~PageReader();
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // False when the language data is not installed.
    bool ready() const { return m_ready; }
    const std::string& language() const { return m_language; }

    // The words of the region `area` of `picture`, in reading order. The
    // framed blocks (bubbles, boxes) that hold print are read each on its
    // own; `blocks`, when given, receives every framed block found.
    std::vector<OcrWord> read(const QImage& picture, const QRect& area,
                              std::vector<FramedBlock>* blocks = nullptr);

private:
    std::vector<OcrWord> readBlock(const QImage& gray, const QRect& area, const FramedBlock& block,
                                   int& paragraph, int& line);
    std::vector<OcrWord> readPiece(const QImage& gray, const QRect& area, const PixelBox& box,
                                   int psm, const OcrWord& at);
    void splitUnknownWords(std::vector<OcrWord>& words, const QImage& gray, const QRect& area);
    void rereadDoubtfulRuns(std::vector<OcrWord>& words, const QImage& gray, const QRect& area);

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    bool m_ready = false;
    std::string m_language;
};

} // namespace norvel::bookmake
