// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookrules/sentence_builder.h"

#include "tools/bookrules/characters.h"
#include "tools/bookrules/word_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace norvel::bookmake {
namespace {

// A gap wider than this many line heights parts a badge or bullet from its
// sentence, or one column from the next; word spaces are a third of a line.
constexpr double kApartGap = 1.2;
// Lines whose print differs in height by more than this share are a heading
// and its text, not one sentence running on; a line of small letters only
// ("please.") stands this much lower than one with capitals.
constexpr double kHeightChange = 0.3;
constexpr double kSmallLetters = 0.55;
// Under this confidence a word read for Chinese beside English is a gloss.
constexpr float kMisreadGloss = 40.0f;
// A gloss stands further from its word than a word space (a third of the
// print's height) does.
constexpr double kGlossGap = 0.6;
// A "word" taller than this many heights of the line's print is no word.
constexpr double kTallMark = 2.5;
// From one baseline to the next, in heights of the ink above the baseline:
// set solid at the least, double-spaced at the most.
constexpr std::pair<double, double> kLineSpacing = {1.0, 2.8};
// A sentence's box runs from the top of its capitals and tall letters down to
// the print's descent below the baseline, whether or not the sentence has a
// letter that reaches it: a share of the height of the ink above the baseline.
constexpr double kDescent = 0.3;

// The words of one line between wide gaps, and the print's box around them.
struct Run {
    std::vector<Word> words;
    PixelBox box;
    double baseline = 0;
    double cap = 0; // ink above the baseline
    int line = 0;
    bool glossed = false; // a gloss stands beside it: it is all of its sentence
    TableCell cell;       // the ruled table's cell it stands in, if any
};

void measure(Run& run) {
    PixelBox ink;
    double baseline = 0;
    for (const Word& w : run.words) {
        ink = ink.united(w.ocr.box);
        baseline += w.ocr.baseline;
    }
    baseline /= static_cast<double>(run.words.size());
    const double above = baseline - ink.top;
    run.baseline = baseline;
    if (above < 2 || baseline > ink.bottom + above) {
        run.box = ink; // no usable baseline
        run.cap = ink.height();
        run.baseline = ink.bottom;
        return;
    }
    run.cap = above;
    run.box = {ink.left, ink.top, ink.right,
               static_cast<int>(std::ceil(baseline + kDescent * above))};
}

// The height of the line's print: the median word, so that a tall mark read
// as a word (a bullet's edge, a picture's line) does not widen the word gaps.
int printHeight(const std::vector<OcrWord>& line) {
    std::vector<int> heights;
    for (const OcrWord& w : line) {
        std::vector<char32_t> cps = codePoints(w.text);
        if (wordCharacters(cps) > 0)
            heights.push_back(w.box.height());
    }
    if (heights.empty())
        return 1;
    std::sort(heights.begin(), heights.end());
    return std::max(heights[heights.size() / 2], 1);
}

// A recognised word's pieces outside Han script, each with its share of the
// word's box (a Han character is about twice as wide as a Latin letter), and
// whether a Han run stood before it. A word without Han script is one piece.
struct Unglossed {
    OcrWord word;
    bool afterHan = false;
};

std::vector<Unglossed> withoutHan(const OcrWord& w, bool& endsInHan,
                                  std::vector<PixelBox>& hanBoxes) {
    std::vector<char32_t> cps = codePoints(w.text);
    endsInHan = false;
    if (std::none_of(cps.begin(), cps.end(), isHan))
        return {{w, false}};
    // Punctuation and full-width forms that touch Han text belong to it.
    std::vector<bool> han(cps.size(), false);
    for (std::size_t i = 0; i < cps.size(); ++i)
        han[i] = isHan(cps[i]) || (isCjk(cps[i]) && i > 0 && han[i - 1]);
    for (std::size_t i = cps.size(); i-- > 1;)
        han[i - 1] = han[i - 1] || (isCjk(cps[i - 1]) && han[i] && !isTerminator(cps[i - 1]));
    double total = 0;
    for (std::size_t i = 0; i < cps.size(); ++i)
        total += han[i] ? 2 : 1;
    std::vector<Unglossed> pieces;
    double at = 0;
    bool afterHan = false;
    for (std::size_t i = 0; i < cps.size();) {
        std::size_t j = i;
        while (j < cps.size() && han[j] == han[i])
            ++j;
        const double width = static_cast<double>(j - i) * (han[i] ? 2 : 1);
        PixelBox box = w.box;
        box.left = w.box.left + static_cast<int>(std::floor(at / total * w.box.width()));
        box.right = w.box.left + static_cast<int>(std::ceil((at + width) / total * w.box.width()));
        if (han[i]) {
            afterHan = true;
            hanBoxes.push_back(box);
        } else {
            OcrWord piece = w;
            piece.text = encodeUtf8(
                {cps.begin() + static_cast<long>(i), cps.begin() + static_cast<long>(j)});
            piece.box = box;
            pieces.push_back({std::move(piece), afterHan});
        }
        at += width;
        i = j;
    }
    endsInHan = han.back();
    return pieces;
}

// Joins punctuation that was read as a word of its own to the word before it,
// drops other lone symbols, splits the line where the gaps are wide or where
// Han script stands between English, and drops the pieces that are badges,
// bullets or page numbers (a short word set apart by its gloss stays).
std::vector<Run> splitLine(const std::vector<OcrWord>& original, int lineIndex,
                           const SentenceRules& rules, std::vector<PixelBox>& hanBoxes) {
    std::vector<OcrWord> line;
    // Where a Han run stood before line[i]; and after the last word.
    std::vector<bool> hanBefore;
    bool pendingHan = false;
    for (const OcrWord& w : original) {
        if (rules.hanSentences) {
            line.push_back(w);
            hanBefore.push_back(false);
            continue;
        }
        // Read for Chinese beside English, a word the recogniser all but
        // rejects is a gloss it could not read as Han ("风筝" as "Ms").
        if (rules.doubtIsGloss && w.confidence < kMisreadGloss && !endsSentence(w.text)) {
            hanBoxes.push_back(w.box);
            pendingHan = true;
            continue;
        }
        bool endsInHan = false;
        for (Unglossed& piece : withoutHan(w, endsInHan, hanBoxes)) {
            hanBefore.push_back(pendingHan || piece.afterHan);
            pendingHan = false;
            line.push_back(std::move(piece.word));
        }
        pendingHan = pendingHan || endsInHan;
    }
    struct Piece {
        std::vector<Word> words;
        bool glossed = false; // a Han gloss stands beside it
        TableCell cell;
    };
    auto cellOf = [&](const OcrWord& w) {
        return tableCellAt(rules.tables, (w.box.left + w.box.right) / 2,
                           (w.box.top + w.box.bottom) / 2);
    };
    std::vector<Piece> pieces(1);
    const int height = printHeight(line);
    for (std::size_t k = 0; k < line.size(); ++k) {
        const OcrWord& w = line[k];
        if (hanBefore[k]) {
            if (!pieces.back().words.empty())
                pieces.emplace_back();
            pieces.back().glossed = true;
            if (pieces.size() > 1)
                pieces[pieces.size() - 2].glossed = true;
        }
        // A picture's frame or a rule read as a letter stands far taller than the print.
        if (w.box.height() > kTallMark * height)
            continue;
        Word word{w, codePoints(w.text)};
        if (!rules.exactText) {
            const std::string read = word.ocr.text;
            readBarAsI(word);
            // A misreading the rules mend is no unknown word.
            word.ocr.inDictionary = word.ocr.inDictionary || word.ocr.text != read;
        }
        if (word.cps.empty())
            continue;
        std::vector<Word>& piece = pieces.back().words;
        // Gaps are measured between the words kept: a dropped mark leaves none.
        const int gap = piece.empty() ? 0 : w.box.left - piece.back().ocr.box.right;
        const TableCell cell = cellOf(w);
        const bool sameCell = piece.empty() || cell == pieces.back().cell;
        if (wordCharacters(word.cps) == 0) {
            const char32_t last = word.cps.back();
            const bool punctuation = isTerminator(last) || last == U',' || isCloser(last);
            if (punctuation && !piece.empty() && gap < height && sameCell) {
                Word& previous = piece.back();
                previous.ocr.text += w.text;
                previous.cps.insert(previous.cps.end(), word.cps.begin(), word.cps.end());
                previous.ocr.box = previous.ocr.box.united(w.box);
            }
            continue;
        }
        // A table's rule parts its cells however close their print stands.
        if (!piece.empty() && (gap > kApartGap * height || !sameCell))
            pieces.emplace_back();
        pieces.back().cell = cell;
        if (pieces.back().words.empty()) {
            // An exercise's number is not part of what is heard.
            if (isExerciseNumber(word.cps))
                continue;
            dropLeadingMarks(word);
        }
        pieces.back().words.push_back(std::move(word));
    }
    if (pendingHan && !pieces.back().words.empty())
        pieces.back().glossed = true;
    // Han script the recogniser could not read comes out as Latin marks; a
    // gloss set apart after its word is one when the recogniser doubts it,
    // mixes letters with symbols no word holds ("R#", "7%") or reads a
    // number there.
    if (!rules.hanSentences && !rules.exactText)
        for (Piece& piece : pieces) {
            std::vector<Word>& words = piece.words;
            if (words.size() < 2)
                continue;
            const Word& last = words.back();
            const Word& before = words[words.size() - 2];
            const int gap = last.ocr.box.left - before.ocr.box.right;
            if (gap > kGlossGap * height && before.ocr.confidence >= kMinSentenceConfidence &&
                !endsSentence(last.ocr.text) &&
                (last.ocr.confidence < kMinSentenceConfidence || isMisreadMark(last.cps) ||
                 isNumberLike(last.cps))) {
                hanBoxes.push_back(last.ocr.box);
                words.pop_back();
                piece.glossed = true;
            }
        }
    // A speaker's label set apart before what the speaker says belongs to it.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        std::vector<Word>& label = pieces[i].words;
        std::vector<Word>& said = pieces[i + 1].words;
        if (label.size() == 1 && !said.empty() && pieces[i].cell == pieces[i + 1].cell &&
            isSpeakerLabel(label.front().ocr.text)) {
            said.insert(said.begin(), std::move(label.front()));
            label.clear();
        }
    }
    std::vector<Run> runs;
    for (Piece& glossedPiece : pieces) {
        std::vector<Word>& piece = glossedPiece.words;
        if (piece.empty() ||
            (piece.size() == 1 && !glossedPiece.glossed &&
             !isSpeakerLabel(piece.front().ocr.text) && isBadgeLike(piece.front().cps)))
            continue;
        if (std::all_of(piece.begin(), piece.end(),
                        [](const Word& w) { return isNumberLike(w.cps); }))
            continue;
        Run run{std::move(piece), {}, 0, 0, lineIndex, glossedPiece.glossed, glossedPiece.cell};
        measure(run);
        runs.push_back(std::move(run));
    }
    // A word alone ("orange" in a word list) has no capitals of its own to
    // tell its first letter's size by: the line's print does.
    if (!rules.exactText) {
        double lineCap = 0;
        for (const Run& run : runs)
            lineCap = std::max(lineCap, run.cap);
        for (Run& run : runs)
            if (run.words.size() == 1) {
                Word& w = run.words.front();
                w.ocr.text = smallLetterRead(w, lineCap);
                w.cps = codePoints(w.ocr.text);
            }
    }
    return runs;
}

bool needsSpace(const std::string& before, const std::vector<char32_t>& next) {
    if (before.empty() || next.empty())
        return false;
    const std::vector<char32_t> tail = codePoints(before);
    return tail.empty() || !(isCjk(tail.back()) || isCjk(next.front()));
}

struct Pending {
    std::string text;
    PixelBox box;
    PixelBox lastRun;
    double lastBaseline = 0;
    double lastCap = 0;
    int lastLine = 0;
    int letters = 0;
    int words = 0;
    bool closed = false; // ended by a terminator
    std::vector<float> confidences;
    bool unknownWord = false;
    int order = 0;
    TableCell cell;
};

// The next line of a sentence has its baseline one line's spacing below the
// last one's, overlaps it sideways, and is print of the same size: its ink
// above the baseline is no taller, and no shorter than small letters are; in
// a table, it stands in the same cell.
bool continues(const Pending& p, const Run& run) {
    if (run.line <= p.lastLine || p.lastCap <= 0 || p.cell != run.cell)
        return false;
    const double drop = run.baseline - p.lastBaseline;
    const bool below =
        drop > kLineSpacing.first * p.lastCap && drop <= kLineSpacing.second * p.lastCap;
    const bool sideways = p.lastRun.left < run.box.right && run.box.left < p.lastRun.right;
    const bool sameSize =
        run.cap <= (1 + kHeightChange) * p.lastCap && run.cap >= kSmallLetters * p.lastCap;
    return below && sideways && sameSize;
}

class Assembler {
public:
    explicit Assembler(const SentenceRules& rules) : m_rules(rules) {}

    void addRun(const Run& run) {
        // Sentences left open two lines ago will not run on any more.
        for (std::size_t i = 0; i < m_open.size();) {
            if (m_open[i].lastLine < run.line - 1 && m_open[i].lastLine != run.line) {
                finish(m_open[i]);
                m_open.erase(m_open.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        // Doubtful words (a picture's edge read as text) are no sentence for
        // the next line to run on from.
        for (std::size_t i = 0; i < m_open.size();) {
            if (continues(m_open[i], run) && !sure(m_open[i]))
                m_open.erase(m_open.begin() + static_cast<long>(i));
            else
                ++i;
        }
        Pending* current = nullptr;
        for (Pending& p : m_open)
            if (!current && continues(p, run))
                current = &p;
        if (!current)
            current = open(run);
        for (const Word& w : run.words) {
            if (!current)
                current = open(run);
            add(*current, w, run);
            if (endsSentence(w.ocr.text)) {
                current->closed = true;
                finish(*current);
                m_open.erase(m_open.begin() + (current - m_open.data()));
                current = nullptr;
            }
        }
        // A word with its gloss runs on to nothing.
        if (run.glossed && current) {
            finish(*current);
            m_open.erase(m_open.begin() + (current - m_open.data()));
        }
    }

    // `cells`: each sentence's table cell.
    std::vector<FoundSentence> take(std::vector<TableCell>& cells) {
        for (Pending& p : m_open)
            finish(p);
        m_open.clear();
        std::sort(m_done.begin(), m_done.end(),
                  [](const Pending& a, const Pending& b) { return a.order < b.order; });
        std::vector<FoundSentence> out;
        for (Pending& p : m_done) {
            const float sum = std::accumulate(p.confidences.begin(), p.confidences.end(), 0.0f);
            const float mean = m_rules.exactText || p.confidences.empty()
                                   ? 100.0f
                                   : sum / static_cast<float>(p.confidences.size());
            out.push_back({std::move(p.text), p.box, mean, p.unknownWord && !m_rules.exactText});
            cells.push_back(p.cell);
        }
        return out;
    }

private:
    Pending* open(const Run& run) {
        m_open.push_back({});
        m_open.back().order = m_next++;
        m_open.back().lastLine = run.line;
        m_open.back().cell = run.cell;
        return &m_open.back();
    }

    void add(Pending& p, const Word& w, const Run& run) const {
        if (needsSpace(p.text, w.cps))
            p.text += ' ';
        p.text += p.text.empty() || m_rules.exactText ? w.ocr.text : smallLetterRead(w, run.cap);
        p.letters += wordCharacters(w.cps);
        ++p.words;
        p.confidences.push_back(w.ocr.confidence);
        const auto letters = std::count_if(w.cps.begin(), w.cps.end(), [](char32_t c) {
            return isWordCharacter(c) && !isDigit(c);
        });
        // A capitalised word inside a sentence ("Welcome to Mivora English!")
        // is a name, which no word list holds: it says nothing of the reading.
        const bool name =
            p.words > 1 && w.cps.size() >= 2 && w.cps[0] >= U'A' && w.cps[0] <= U'Z' &&
            std::all_of(w.cps.begin() + 1, w.cps.end(),
                        [](char32_t c) { return (c >= U'a' && c <= U'z') || !isWordCharacter(c); });
        p.unknownWord = p.unknownWord || (!w.ocr.inDictionary && letters >= 2 && !name);
        p.box = p.box.united({w.ocr.box.left, run.box.top, w.ocr.box.right, run.box.bottom});
        p.lastRun = run.box;
        p.lastBaseline = run.baseline;
        p.lastCap = run.cap;
        p.lastLine = run.line;
    }

    // The median, not the mean: a sentence keeps a word or two the recogniser
    // doubts, while a picture read as text is doubtful throughout.
    static bool sure(const Pending& p) {
        std::vector<float> c = p.confidences;
        if (c.empty())
            return false;
        std::sort(c.begin(), c.end());
        return (c[(c.size() - 1) / 2] + c[c.size() / 2]) / 2 >= kMinSentenceConfidence;
    }

    void finish(Pending& p) {
        if (p.letters < 2 || !sure(p))
            return;
        // A speaker's label with nothing said after it is no sentence.
        if (p.words == 1 && isSpeakerLabel(p.text))
            return;
        // Print starts a sentence with a capital; a lower-case first letter is
        // the recogniser's misreading of one whose shapes are alike ("it's").
        // A word alone, as in a word list ("pencil"), is printed as it is said.
        const bool wordAlone = p.words == 1 && !p.closed;
        if (!m_rules.exactText && !wordAlone && !p.text.empty() && p.text[0] >= 'a' &&
            p.text[0] <= 'z')
            p.text[0] = static_cast<char>(p.text[0] - 'a' + 'A');
        m_done.push_back(std::move(p));
    }

    SentenceRules m_rules;
    std::vector<Pending> m_open;
    std::vector<Pending> m_done;
    int m_next = 0;
};

// Sentences side by side in columns are read a column at a time: sentences
// whose extents overlap sideways, directly or through others, form a column,
// and columns go from left to right. A ruled table stands in its columns as
// one piece as wide as itself, at the place of its first sentence, and is
// read row by row, each row left to right.
void orderByColumn(std::vector<FoundSentence>& sentences, const std::vector<TableCell>& cells,
                   const std::vector<RuledTable>& tables) {
    const std::size_t n = sentences.size();
    auto extent = [&](std::size_t i) {
        return cells[i].table >= 0 ? tables[static_cast<std::size_t>(cells[i].table)].box
                                   : sentences[i].box;
    };
    std::vector<std::size_t> column(n);
    std::iota(column.begin(), column.end(), 0);
    auto root = [&](std::size_t i) {
        while (column[i] != i)
            i = column[i] = column[column[i]];
        return i;
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const PixelBox a = extent(i);
            const PixelBox b = extent(j);
            if (a.left < b.right && b.left < a.right)
                column[root(j)] = root(i);
        }
    std::vector<int> left(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        left[i] = extent(i).left;
    std::vector<int> columnLeft(n, 1 << 30);
    for (std::size_t i = 0; i < n; ++i)
        columnLeft[root(i)] = std::min(columnLeft[root(i)], left[i]);
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return columnLeft[root(a)] < columnLeft[root(b)];
    });
    std::vector<FoundSentence> sorted;
    std::vector<bool> tableRead(tables.size(), false);
    for (std::size_t i : order) {
        const int table = cells[i].table;
        if (table < 0) {
            sorted.push_back(std::move(sentences[i]));
            continue;
        }
        if (tableRead[static_cast<std::size_t>(table)])
            continue;
        tableRead[static_cast<std::size_t>(table)] = true;
        std::vector<std::size_t> inTable;
        for (std::size_t k = 0; k < n; ++k)
            if (cells[k].table == table)
                inTable.push_back(k);
        std::stable_sort(inTable.begin(), inTable.end(), [&](std::size_t a, std::size_t b) {
            return cells[a].cell < cells[b].cell;
        });
        // A cell as wide as a page (a page's border with a rule under its
        // heading) may hold columns of its own: they are read as anywhere.
        for (std::size_t from = 0; from < inTable.size();) {
            std::size_t to = from;
            std::vector<FoundSentence> inCell;
            for (; to < inTable.size() && cells[inTable[to]].cell == cells[inTable[from]].cell;
                 ++to)
                inCell.push_back(std::move(sentences[inTable[to]]));
            orderByColumn(inCell, std::vector<TableCell>(inCell.size()), {});
            for (FoundSentence& s : inCell)
                sorted.push_back(std::move(s));
            from = to;
        }
    }
    sentences = std::move(sorted);
}

} // namespace

std::vector<FoundSentence> buildSentences(const std::vector<OcrWord>& words,
                                          const SentenceRules& rules,
                                          std::vector<PixelBox>* leftOut) {
    Assembler assembler(rules);
    std::vector<PixelBox> hanBoxes;
    for (std::size_t i = 0; i < words.size();) {
        std::vector<OcrWord> line;
        std::size_t j = i;
        for (; j < words.size() && words[j].line == words[i].line; ++j)
            line.push_back(words[j]);
        const int lineIndex = words[i].line;
        i = j;
        for (const Run& run : splitLine(line, lineIndex, rules, hanBoxes))
            assembler.addRun(run);
    }
    if (leftOut) {
        // Runs of Han on one line, side by side, are shown as one.
        for (const PixelBox& box : hanBoxes) {
            if (!leftOut->empty() && leftOut->back().top == box.top &&
                leftOut->back().bottom == box.bottom &&
                box.left - leftOut->back().right < box.height())
                leftOut->back() = leftOut->back().united(box);
            else
                leftOut->push_back(box);
        }
    }
    std::vector<TableCell> cells;
    std::vector<FoundSentence> sentences = assembler.take(cells);
    orderByColumn(sentences, cells, rules.tables);
    return sentences;
}

} // namespace norvel::bookmake
