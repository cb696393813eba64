// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/page_ocr.h"

#include "tools/bookmake/make_stages.h"
#include "tools/bookrules/characters.h"
#include "tools/bookrules/word_rules.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace norvel::bookmake {
namespace {

// Print on a page picture is small for the recogniser, which reads best with
// capitals some 40 pixels high: it reads the picture enlarged by this factor,
// at the resolution that makes of it (told, so that it does not guess and warn).
constexpr int kEnlarge = 2;
constexpr int kSourceDpi = 300;

// Rules of a table and frames of boxes and pictures: dark runs of at least
// this many pixels, along a row or a column, no thicker than kRuleThickness.
// A letter's stroke and the lines of a drawing (a house's walls) are shorter;
// a dark band behind light print is thicker.
constexpr int kRuleLength = 300;
constexpr int kRuleThickness = 4;
constexpr int kDark = 110;
constexpr int kEdge = 235;

// Words on a line closer than this many heights of their print belong to one
// run; a run whose median word confidence is below kDoubtfulRun is read again.
constexpr double kRunGap = 1.2;
constexpr float kDoubtfulRun = 70.0f;
// A word space is at least this share of a word's height: a third.
constexpr int kWordSpace = 3;
// A framed block is read with this margin of white around its inside.
constexpr int kBlockPad = 8;
// A block holds print when a word of two characters or more, with a letter,
// is read in it at this confidence at least.
constexpr float kPrintInBlock = 70.0f;
// A block's rows narrower than its widest by this factor are its tail.
constexpr int kTailRows = 4;

// Whether the pixel `away` pixels off the run, on both sides, is light for
// most of the run: the run is a thin line, not the edge of a dark area.
bool thinRun(const QImage& gray, int fixed, int from, int to, bool horizontal) {
    int light = 0;
    for (int i = from; i < to; ++i) {
        bool both = true;
        for (int side : {-1, 1}) {
            const int off = fixed + side * (kRuleThickness + 1);
            const int x = horizontal ? i : off;
            const int y = horizontal ? off : i;
            if (x < 0 || y < 0 || x >= gray.width() || y >= gray.height())
                continue;
            both = both && gray.constScanLine(y)[x] >= kDark;
        }
        light += both ? 1 : 0;
    }
    return light * 5 >= (to - from) * 4;
}

} // namespace

// Paints the rules white so that the recogniser sees the text between them
// (a rule beside a word reads as a letter, one under it joins the lines), and
// gives the rules' runs, in picture pixels (the page's top left at `origin`),
// for the tables they rule. Both ways are found row by row, each row's pixels
// read once: a column's run goes on from one row to the next.
std::vector<RuledTable> eraseRules(QImage& gray, QPoint origin) {
    const int w = gray.width(), h = gray.height();
    std::vector<RuleRun> across, down; // in the page's pixels; erased once all are found
    std::vector<int> downFrom(static_cast<std::size_t>(w), -1);
    for (int y = 0; y <= h; ++y) {
        const uchar* row = y < h ? gray.constScanLine(y) : nullptr;
        int start = -1;
        for (int x = 0; x <= w; ++x) {
            const bool dark = row && x < w && row[x] < kDark;
            if (dark && start < 0)
                start = x;
            if (!dark && start >= 0) {
                if (x - start >= kRuleLength && thinRun(gray, y, start, x, true))
                    across.push_back({y, start, x});
                start = -1;
            }
            if (x == w)
                break;
            int& from = downFrom[static_cast<std::size_t>(x)];
            if (dark && from < 0)
                from = y;
            if (!dark && from >= 0) {
                if (y - from >= kRuleLength && thinRun(gray, x, from, y, false))
                    down.push_back({x, from, y});
                from = -1;
            }
        }
    }
    // The rule's grey, smoothed edges go with it.
    auto whiten = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            uchar& pixel = gray.scanLine(y)[x];
            if (pixel < kEdge)
                pixel = 255;
        }
    };
    for (const RuleRun& run : across)
        for (int off = -2; off <= 2; ++off)
            for (int x = run.from; x < run.to; ++x)
                whiten(x, run.fixed + off);
    for (const RuleRun& run : down)
        for (int y = run.from; y < run.to; ++y)
            for (int off = -2; off <= 2; ++off)
                whiten(run.fixed + off, y);
    for (RuleRun& run : across)
        run = {run.fixed + origin.y(), run.from + origin.x(), run.to + origin.x()};
    for (RuleRun& run : down)
        run = {run.fixed + origin.x(), run.from + origin.y(), run.to + origin.y()};
    return findRuledTables(across, down);
}

namespace {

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

namespace {

// The words the iterator holds, with boxes back in picture pixels; `line` and
// `paragraph` go on from the numbers given.
std::vector<OcrWord> collectWords(tesseract::TessBaseAPI& api, const QRect& area, int& paragraph,
                                  int& line) {
    std::vector<OcrWord> words;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return words;
    PixelBox lineBox;
    int baseX1 = 0, baseY1 = 0, baseX2 = 0, baseY2 = 0;
    bool first = true;
    const tesseract::PageIteratorLevel level = tesseract::RIL_WORD;
    do {
        if (it->Empty(level))
            continue;
        if (it->IsAtBeginningOf(tesseract::RIL_PARA) || first)
            ++paragraph;
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || first) {
            ++line;
            int l = 0, t = 0, r = 0, b = 0;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b);
            lineBox = back(l, t, r, b, area);
            if (!it->Baseline(tesseract::RIL_TEXTLINE, &baseX1, &baseY1, &baseX2, &baseY2))
                baseX1 = baseX2 = 0, baseY1 = baseY2 = b;
        }
        first = false;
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
        word.inDictionary = it->WordIsFromDictionary();
        word.paragraph = paragraph;
        word.line = line;
        words.push_back(std::move(word));
    } while (it->Next(level));
    return words;
}

// Whether the centre of `box` lies inside the block.
bool holds(const FramedBlock& b, const PixelBox& box) {
    const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
    if (y < b.box.top || y >= b.box.bottom)
        return false;
    const auto [first, last] = b.rows[static_cast<std::size_t>(y - b.box.top)];
    return x >= first && x < last;
}

bool hasLetter(const std::string& text) {
    const std::vector<char32_t> cps = codePoints(text);
    return std::any_of(cps.begin(), cps.end(),
                       [](char32_t c) { return isWordCharacter(c) && !isDigit(c); });
}

// Whether the second reading has the first one's letters: the run was read
// right and only doubted. Another reading is no surer of the print.
bool sameLetters(const std::vector<OcrWord>& words, std::size_t from, std::size_t to,
                 const std::vector<OcrWord>& again) {
    auto letters = [](auto first, auto last) {
        std::u32string out;
        for (; first != last; ++first)
            for (char32_t c : codePoints(first->text))
                if (isWordCharacter(c))
                    out += c;
        return out;
    };
    return letters(words.begin() + static_cast<long>(from),
                   words.begin() + static_cast<long>(to)) == letters(again.begin(), again.end());
}

float medianConfidence(const std::vector<OcrWord>& words, std::size_t from, std::size_t to) {
    std::vector<float> c;
    for (std::size_t i = from; i < to; ++i)
        c.push_back(words[i].confidence);
    if (c.empty())
        return 0;
    std::sort(c.begin(), c.end());
    return (c[(c.size() - 1) / 2] + c[c.size() / 2]) / 2;
}

} // namespace

bool PageReader::readAhead(ReadAhead& ahead) {
    if (!ahead.take(ReadAhead::Helper))
        return false;
    try {
        const StageScope timed(MakeStage::Ocr);
        std::vector<OcrWord> words =
            readHalf(*ahead.picture, ahead.area, &ahead.blocks, &ahead.tables);
        ahead.words.set_value(std::move(words));
    } catch (...) {
        ahead.words.set_exception(std::current_exception());
    }
    return true;
}

std::vector<OcrWord> PageReader::read(const QImage& picture, const QRect& area,
                                      std::vector<FramedBlock>* blocksOut,
                                      std::vector<RuledTable>* tablesOut) {
    if (m_ahead && m_ahead->picture == &picture && m_ahead->area == area) {
        const std::shared_ptr<ReadAhead> ahead = std::move(m_ahead);
        if (!ahead->take(ReadAhead::Owner)) {
            // The helper's blocks are its own until it gives the words.
            std::vector<OcrWord> words = ahead->ready.get();
            if (blocksOut)
                *blocksOut = ahead->blocks;
            if (tablesOut)
                *tablesOut = ahead->tables;
            return words;
        }
    }
    const StageScope timed(MakeStage::Ocr);
    return readHalf(picture, area, blocksOut, tablesOut);
}

std::vector<OcrWord> PageReader::readHalf(const QImage& picture, const QRect& area,
                                          std::vector<FramedBlock>* blocksOut,
                                          std::vector<RuledTable>* tablesOut) {
    std::vector<OcrWord> words;
    if (!m_ready)
        return words;
    QImage page = picture.copy(area).convertToFormat(QImage::Format_Grayscale8);
    std::vector<RuledTable> tables = eraseRules(page, area.topLeft());
    auto enlarge = [&](const QImage& image) {
        return image.scaled(image.width() * kEnlarge, image.height() * kEnlarge,
                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    // A bubble's outline around a line of print throws the finding of the
    // page's lines: the blocks that hold print are read apart, each on its
    // own, and their readings take the place of the page's inside them. An
    // inside without print (a drawing's closed shape) is the page's.
    const QImage gray = enlarge(page);
    int paragraph = -1;
    int line = -1;
    std::vector<FramedBlock> read;
    std::vector<std::vector<OcrWord>> blockWords;
    std::vector<FramedBlock> all = findFramedBlocks(page, area.topLeft(), kDark);
    for (const FramedBlock& b : all) {
        int blockParagraph = 0, blockLine = 0;
        std::vector<OcrWord> inside = readBlock(gray, area, b, blockParagraph, blockLine);
        if (std::none_of(inside.begin(), inside.end(), [](const OcrWord& w) {
                return w.confidence >= kPrintInBlock && hasLetter(w.text) &&
                       codePoints(w.text).size() >= 2;
            }))
            continue;
        blockWords.push_back(std::move(inside));
        read.push_back(b);
    }
    m_api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    m_api->SetImage(gray.constBits(), gray.width(), gray.height(), 1,
                    static_cast<int>(gray.bytesPerLine()));
    m_api->SetSourceResolution(kSourceDpi);
    if (m_api->Recognize(nullptr) != 0)
        return words;
    words = collectWords(*m_api, area, paragraph, line);
    // What the page's reading found inside a block is the block's reading's.
    std::erase_if(words, [&](const OcrWord& w) {
        return std::any_of(read.begin(), read.end(),
                           [&](const FramedBlock& b) { return holds(b, w.box); });
    });
    rereadDoubtfulRuns(words, gray, area);
    // The blocks' lines follow the page's.
    for (std::vector<OcrWord>& inside : blockWords) {
        int lastParagraph = -1, lastLine = -1;
        for (OcrWord& w : inside) {
            if (w.paragraph != lastParagraph)
                ++paragraph, lastParagraph = w.paragraph;
            if (w.line != lastLine)
                ++line, lastLine = w.line;
            w.paragraph = paragraph;
            w.line = line;
        }
        rereadDoubtfulRuns(inside, gray, area);
        words.insert(words.end(), inside.begin(), inside.end());
    }
    m_api->Clear();
    // Every block goes to the ordering: its sentences may come from the
    // page's reading where its own was no surer.
    if (blocksOut)
        *blocksOut = std::move(all);
    if (tablesOut)
        *tablesOut = std::move(tables);
    return words;
}

std::vector<OcrWord> PageReader::readBlock(const QImage& gray, const QRect& area,
                                           const FramedBlock& block, int& paragraph, int& line) {
    const QRect inside = QRect(block.box.left, block.box.top, block.box.width(), block.box.height())
                             .adjusted(-kBlockPad, -kBlockPad, kBlockPad, kBlockPad)
                             .intersected(area);
    QImage image = gray.copy((inside.x() - area.x()) * kEnlarge, (inside.y() - area.y()) * kEnlarge,
                             inside.width() * kEnlarge, inside.height() * kEnlarge);
    // Only the inside is read, without its tail (the rows much narrower than
    // its widest, where another bubble's tail may cross): the frame and what
    // lies beyond it go white.
    int widest = 0;
    for (const auto& [first, last] : block.rows)
        widest = std::max(widest, last - first);
    for (int y = 0; y < image.height(); ++y) {
        const int row = y / kEnlarge + inside.y() - block.box.top;
        const bool inRows = row >= 0 && row < static_cast<int>(block.rows.size()) &&
                            (block.rows[static_cast<std::size_t>(row)].second -
                             block.rows[static_cast<std::size_t>(row)].first) *
                                    kTailRows >=
                                widest;
        uchar* line8 = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int px = x / kEnlarge + inside.x();
            if (!inRows || px < block.rows[static_cast<std::size_t>(row)].first ||
                px >= block.rows[static_cast<std::size_t>(row)].second)
                line8[x] = 255;
        }
    }
    m_api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    m_api->SetImage(image.constBits(), image.width(), image.height(), 1,
                    static_cast<int>(image.bytesPerLine()));
    m_api->SetSourceResolution(kSourceDpi);
    if (m_api->Recognize(nullptr) != 0)
        return {};
    return collectWords(*m_api, inside, paragraph, line);
}

std::vector<OcrWord> PageReader::readPiece(const QImage& gray, const QRect& area,
                                           const PixelBox& box, int psm, const OcrWord& at) {
    const int pad = std::max(4, box.height() / 3);
    const QRect piece = QRect(QPoint(box.left - pad, box.top - pad),
                              QPoint(box.right + pad - 1, box.bottom + pad - 1))
                            .intersected(area);
    std::vector<OcrWord> words;
    if (piece.isEmpty())
        return words;
    const QImage image =
        gray.copy((piece.x() - area.x()) * kEnlarge, (piece.y() - area.y()) * kEnlarge,
                  piece.width() * kEnlarge, piece.height() * kEnlarge);
    m_api->SetPageSegMode(static_cast<tesseract::PageSegMode>(psm));
    m_api->SetImage(image.constBits(), image.width(), image.height(), 1,
                    static_cast<int>(image.bytesPerLine()));
    m_api->SetSourceResolution(kSourceDpi);
    if (m_api->Recognize(nullptr) == 0) {
        int paragraph = 0, line = 0;
        words = collectWords(*m_api, piece, paragraph, line);
    }
    m_api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    for (OcrWord& w : words) {
        w.line = at.line;
        w.paragraph = at.paragraph;
    }
    return words;
}

// The pieces of `box` between upright white gaps at least `gap` pixels wide.
static std::vector<PixelBox> inkPieces(const QImage& gray, const QRect& area, const PixelBox& box,
                                       int gap) {
    std::vector<PixelBox> pieces;
    int start = -1, white = 0;
    for (int x = box.left; x <= box.right; ++x) {
        bool ink = false;
        if (x < box.right)
            for (int y = box.top; y < box.bottom && !ink; ++y) {
                const int gx = (x - area.x()) * kEnlarge, gy = (y - area.y()) * kEnlarge;
                ink = gx >= 0 && gy >= 0 && gx < gray.width() && gy < gray.height() &&
                      gray.constScanLine(gy)[gx] < kDark;
            }
        if (ink) {
            if (start < 0)
                start = x;
            white = 0;
        } else if (start >= 0 && (++white >= gap || x == box.right)) {
            pieces.push_back({start, box.top, x - white + 1, box.bottom});
            start = -1;
        }
    }
    return pieces;
}

// A mark set apart before a line (a badge, a bullet) can throw the
// recogniser's reading of the whole line: it reads the words right and yet
// doubts them all ("We sing a happy song." at 0). Each run of a line between
// wide gaps whose words it doubts is read again alone as one line, from its
// first letter to its last, and the second reading's confidences are kept
// where it reads the same letters and is surer of them. A doubted word alone
// may be words whose spaces the recogniser missed ("|havea"): its pieces
// between gaps as wide as a word space are read a word at a time, and kept
// where the recogniser is sure of them.
void PageReader::rereadDoubtfulRuns(std::vector<OcrWord>& words, const QImage& gray,
                                    const QRect& area) {
    std::vector<OcrWord> out;
    for (std::size_t i = 0; i < words.size();) {
        std::size_t j = i + 1;
        int height = words[i].box.height();
        while (j < words.size() && words[j].line == words[i].line &&
               words[j].box.left - words[j - 1].box.right <=
                   kRunGap * std::max(height, words[j].box.height())) {
            height = std::max(height, words[j].box.height());
            ++j;
        }
        const float before = medianConfidence(words, i, j);
        // The marks at its ends are what threw the reading: the run is read
        // again from its first letter to its last.
        std::size_t from = i, to = j;
        while (from < to && !hasLetter(words[from].text))
            ++from;
        while (to > from && !hasLetter(words[to - 1].text))
            --to;
        // Han script (an instruction, a gloss) is left out of an English page
        // whatever its reading; read alone it comes out as Latin letters.
        const bool han = std::any_of(words.begin() + static_cast<long>(i),
                                     words.begin() + static_cast<long>(j), [](const OcrWord& w) {
                                         const std::vector<char32_t> cps = codePoints(w.text);
                                         return std::any_of(cps.begin(), cps.end(), isHan);
                                     });
        std::vector<OcrWord> again;
        if (before < kDoubtfulRun && to > from && !han) {
            PixelBox box;
            for (std::size_t k = from; k < to; ++k)
                box = box.united(words[k].box);
            if (to - from >= 2) {
                again = readPiece(gray, area, box, tesseract::PSM_SINGLE_LINE, words[from]);
                if (!sameLetters(words, from, to, again))
                    again.clear();
            } else {
                const std::vector<PixelBox> pieces =
                    inkPieces(gray, area, box, std::max(2, box.height() / kWordSpace));
                if (pieces.size() >= 2)
                    for (const PixelBox& piece : pieces)
                        for (OcrWord& w :
                             readPiece(gray, area, piece, tesseract::PSM_SINGLE_WORD, words[from]))
                            again.push_back(std::move(w));
                if (!again.empty() && medianConfidence(again, 0, again.size()) < kDoubtfulRun)
                    again.clear();
            }
        }
        if (!again.empty() && medianConfidence(again, 0, again.size()) > before) {
            out.insert(out.end(), words.begin() + static_cast<long>(i),
                       words.begin() + static_cast<long>(from));
            out.insert(out.end(), again.begin(), again.end());
            out.insert(out.end(), words.begin() + static_cast<long>(to),
                       words.begin() + static_cast<long>(j));
        } else {
            out.insert(out.end(), words.begin() + static_cast<long>(i),
                       words.begin() + static_cast<long>(j));
        }
        i = j;
    }
    words = std::move(out);
    // Only an English reader's word list tells: read for two languages at
    // once, the lists disagree about words either holds.
    if (m_language == "eng")
        splitUnknownWords(words, gray, area);
}

// A word the recogniser's word list lacks may be words whose space it missed
// ("ared", "moonis"): its pieces between gaps as wide as a word space are
// read a word at a time, and kept where each is a word it knows and is sure of.
void PageReader::splitUnknownWords(std::vector<OcrWord>& words, const QImage& gray,
                                   const QRect& area) {
    std::vector<OcrWord> out;
    for (OcrWord& w : words) {
        std::vector<OcrWord> pieces;
        if (!w.inDictionary && hasLetter(w.text) && codePoints(w.text).size() >= 3) {
            const std::vector<PixelBox> boxes =
                inkPieces(gray, area, w.box, std::max(2, w.box.height() / kWordSpace));
            if (boxes.size() >= 2)
                for (const PixelBox& box : boxes)
                    for (OcrWord& piece : readPiece(gray, area, box, tesseract::PSM_SINGLE_WORD, w))
                        pieces.push_back(std::move(piece));
            const bool known = std::all_of(pieces.begin(), pieces.end(), [](const OcrWord& p) {
                return p.inDictionary && p.confidence >= kDoubtfulRun;
            });
            if (!known || pieces.size() < 2)
                pieces.clear();
        }
        if (pieces.empty())
            out.push_back(std::move(w));
        else
            out.insert(out.end(), pieces.begin(), pieces.end());
    }
    words = std::move(out);
}

} // namespace norvel::bookmake
