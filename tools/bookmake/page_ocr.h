// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text recognition of a spread with Tesseract: each page half is read on its
// own (a sentence never runs from one page onto the other) and its words come
// back with their boxes in spread-picture pixels.

#include "tools/bookmake/page_blocks.h"
#include "tools/bookrules/ocr_word.h"
#include "tools/bookrules/ruled_table.h"

#include <QImage>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace norvel::bookmake {

// A page half that another thread's engine may read ahead: whoever takes it
// first reads it; where a helper took it, its owner waits for its words.
struct ReadAhead {
    enum Taker { Nobody, Helper, Owner };
    const QImage* picture = nullptr;
    QRect area;
    std::atomic<Taker> taker{Nobody};
    std::vector<FramedBlock> blocks; // set by the helper before it gives the words
    std::vector<RuledTable> tables;  // likewise
    std::promise<std::vector<OcrWord>> words;
    std::shared_future<std::vector<OcrWord>> ready = words.get_future().share();

    bool take(Taker who) {
        Taker free = Nobody;
        return taker.compare_exchange_strong(free, who);
    }
    // For its owner: the half is left to nobody else, and a helper is waited for.
    void settle() {
        if (!take(Owner) && taker == Helper)
            ready.wait();
    }
};

// Paints the long thin rules of the 8-bit page picture `gray` white (a
// table's, a frame's: a rule beside a word reads as a letter, one under it
// joins the lines) and gives the tables they rule, in picture pixels, the
// page's top left corner at `origin`.
std::vector<RuledTable> eraseRules(QImage& gray, QPoint origin);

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
    // own; `blocks`, when given, receives every framed block found, and
    // `tables` the ruled tables (their grids, in picture pixels).
    std::vector<OcrWord> read(const QImage& picture, const QRect& area,
                              std::vector<FramedBlock>* blocks = nullptr,
                              std::vector<RuledTable>* tables = nullptr);

    // The next read of that half takes the words read ahead where a helper
    // took it first. readAhead, for a helper: reads the half (and gives its
    // words) where it takes it; false when its owner took it.
    void expect(std::shared_ptr<ReadAhead> ahead) { m_ahead = std::move(ahead); }
    bool readAhead(ReadAhead& ahead);

private:
    std::vector<OcrWord> readHalf(const QImage& picture, const QRect& area,
                                  std::vector<FramedBlock>* blocks,
                                  std::vector<RuledTable>* tables);
    std::vector<OcrWord> readBlock(const QImage& gray, const QRect& area, const FramedBlock& block,
                                   int& paragraph, int& line);
    std::vector<OcrWord> readPiece(const QImage& gray, const QRect& area, const PixelBox& box,
                                   int psm, const OcrWord& at);
    void splitUnknownWords(std::vector<OcrWord>& words, const QImage& gray, const QRect& area);
    void rereadDoubtfulRuns(std::vector<OcrWord>& words, const QImage& gray, const QRect& area);

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    std::shared_ptr<ReadAhead> m_ahead;
    bool m_ready = false;
    std::string m_language;
};

} // namespace norvel::bookmake
