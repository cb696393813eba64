#include "tools/bookmake/sentence_builder.h"

#include "tools/bookmake/utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace norvel::bookmake {
namespace {

// A gap wider than this many line heights parts a badge or bullet from its
// sentence, or one column from the next; word spaces are a third of a line.
constexpr double kApartGap = 1.2;
// Lines whose heights differ by more than this share are a heading and its
// text, not one sentence running on.
constexpr double kHeightChange = 0.3;
// A sentence's box is the line box of its print: from the ascent above the
// baseline to the descent below it, in multiples of the height of the ink
// above the baseline (capitals and tall letters).
constexpr double kAscent = 1.2;
constexpr double kDescent = 0.32;

constexpr std::array<char32_t, 6> kTerminators = {U'.', U'!', U'?', U'。', U'！', U'？'};
constexpr std::array<char32_t, 9> kClosers = {U'"', U'\'', U')',  U']', U'”',
                                              U'’', U'）', U'」', U'』'};
constexpr std::array<const char*, 6> kTitles = {"Mr.", "Mrs.", "Ms.", "Dr.", "St.", "Mt."};

template <std::size_t N> bool oneOf(char32_t c, const std::array<char32_t, N>& set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> cps;
    if (!decodeUtf8(text, cps))
        cps.clear();
    return cps;
}

int wordCharacters(const std::vector<char32_t>& cps) {
    return static_cast<int>(std::count_if(cps.begin(), cps.end(), isWordCharacter));
}

// Digits, perhaps with the "." or ")" of a numbered item: a page number or a badge.
bool isNumberLike(const std::vector<char32_t>& cps) {
    int digits = 0;
    for (char32_t c : cps) {
        if (isDigit(c))
            ++digits;
        else if (isWordCharacter(c))
            return false;
    }
    return digits > 0;
}

// What a badge holds: a number, or one letter in a circle.
bool isBadgeLike(const std::vector<char32_t>& cps) {
    return isNumberLike(cps) || wordCharacters(cps) == 1;
}

struct Word {
    OcrWord ocr;
    std::vector<char32_t> cps;
};

// The words of one line between wide gaps, and the print's line box around them.
struct Run {
    std::vector<Word> words;
    PixelBox box;
    int line = 0;
};

// In sans-serif print a capital I is a plain bar, which OCR reads as "|":
// alone (the pronoun), before an apostrophe ("I'm") or starting a word ("Is").
void readBarAsI(Word& w) {
    if (!w.cps.empty() && w.cps.front() == U'|' &&
        (w.cps.size() == 1 || w.cps[1] == U'\'' || w.cps[1] == U'’' ||
         (w.cps[1] >= U'a' && w.cps[1] <= U'z'))) {
        w.cps.front() = U'I';
        w.ocr.text = encodeUtf8(w.cps);
    }
}

PixelBox lineBoxOf(const std::vector<Word>& words) {
    PixelBox ink;
    double baseline = 0;
    for (const Word& w : words) {
        ink = ink.united(w.ocr.box);
        baseline += w.ocr.baseline;
    }
    baseline /= static_cast<double>(words.size());
    const double above = baseline - ink.top;
    if (above < 2 || baseline > ink.bottom + above)
        return ink; // no usable baseline
    return {ink.left, static_cast<int>(std::floor(baseline - kAscent * above)), ink.right,
            static_cast<int>(std::ceil(baseline + kDescent * above))};
}

// Joins punctuation that was read as a word of its own to the word before it,
// drops other lone symbols, splits the line where the gaps are wide, and
// drops the pieces that are badges, bullets or page numbers.
std::vector<Run> splitLine(const std::vector<OcrWord>& line, int lineIndex) {
    std::vector<std::vector<Word>> pieces(1);
    int height = 1;
    for (const OcrWord& w : line)
        height = std::max(height, w.box.height());
    // Gaps are measured to the word read before, kept or not: a stray mark
    // dropped from a sentence leaves no gap that splits it.
    int previousRight = line.empty() ? 0 : line.front().box.left;
    for (const OcrWord& w : line) {
        Word word{w, codePoints(w.text)};
        readBarAsI(word);
        const int gap = w.box.left - previousRight;
        previousRight = w.box.right;
        if (word.cps.empty())
            continue;
        std::vector<Word>& piece = pieces.back();
        if (wordCharacters(word.cps) == 0) {
            const char32_t last = word.cps.back();
            const bool punctuation =
                oneOf(last, kTerminators) || last == U',' || oneOf(last, kClosers);
            if (punctuation && !piece.empty() && gap < height) {
                Word& previous = piece.back();
                previous.ocr.text += w.text;
                previous.cps.insert(previous.cps.end(), word.cps.begin(), word.cps.end());
                previous.ocr.box = previous.ocr.box.united(w.box);
            }
            continue;
        }
        if (!piece.empty() && gap > kApartGap * height)
            pieces.emplace_back();
        pieces.back().push_back(std::move(word));
    }
    std::vector<Run> runs;
    for (std::vector<Word>& piece : pieces) {
        if (piece.empty() || (piece.size() == 1 && isBadgeLike(piece.front().cps)))
            continue;
        if (std::all_of(piece.begin(), piece.end(),
                        [](const Word& w) { return isNumberLike(w.cps); }))
            continue;
        const PixelBox box = lineBoxOf(piece);
        runs.push_back({std::move(piece), box, lineIndex});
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
    int lastLine = 0;
    int letters = 0;
    std::vector<float> confidences;
    int order = 0;
};

// The next line of a sentence lies just below its last line, overlapping it
// sideways, in print of the same size.
bool continues(const Pending& p, const Run& run) {
    if (run.line <= p.lastLine)
        return false;
    const PixelBox& a = p.lastRun;
    const PixelBox& b = run.box;
    const int h = std::max(a.height(), b.height());
    const bool below = b.top >= a.top + h / 2 && b.top - a.bottom < h / 2;
    const bool sideways = a.left < b.right && b.left < a.right;
    const bool sameSize = std::abs(a.height() - b.height()) <= kHeightChange * h;
    return below && sideways && sameSize;
}

class Assembler {
public:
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
                finish(*current);
                m_open.erase(m_open.begin() + (current - m_open.data()));
                current = nullptr;
            }
        }
    }

    std::vector<FoundSentence> take() {
        for (Pending& p : m_open)
            finish(p);
        m_open.clear();
        std::sort(m_done.begin(), m_done.end(),
                  [](const Pending& a, const Pending& b) { return a.order < b.order; });
        std::vector<FoundSentence> out;
        for (Pending& p : m_done)
            out.push_back({std::move(p.text), p.box});
        return out;
    }

private:
    Pending* open(const Run& run) {
        m_open.push_back({});
        m_open.back().order = m_next++;
        m_open.back().lastLine = run.line;
        return &m_open.back();
    }

    static void add(Pending& p, const Word& w, const Run& run) {
        if (needsSpace(p.text, w.cps))
            p.text += ' ';
        p.text += w.ocr.text;
        p.letters += wordCharacters(w.cps);
        p.confidences.push_back(w.ocr.confidence);
        p.box = p.box.united({w.ocr.box.left, run.box.top, w.ocr.box.right, run.box.bottom});
        p.lastRun = run.box;
        p.lastLine = run.line;
    }

    // The median, not the mean: a sentence keeps a word or two the recogniser
    // doubts, while a picture read as text is doubtful throughout.
    void finish(Pending& p) {
        std::vector<float>& c = p.confidences;
        if (c.empty() || p.letters < 2)
            return;
        std::sort(c.begin(), c.end());
        const float median = (c[(c.size() - 1) / 2] + c[c.size() / 2]) / 2;
        if (median >= kMinSentenceConfidence)
            m_done.push_back(std::move(p));
    }

    std::vector<Pending> m_open;
    std::vector<Pending> m_done;
    int m_next = 0;
};

// Sentences side by side in columns are read a column at a time: sentences
// whose extents overlap sideways, directly or through others, form a column,
// and columns go from left to right.
void orderByColumn(std::vector<FoundSentence>& sentences) {
    const std::size_t n = sentences.size();
    std::vector<std::size_t> column(n);
    std::iota(column.begin(), column.end(), 0);
    auto root = [&](std::size_t i) {
        while (column[i] != i)
            i = column[i] = column[column[i]];
        return i;
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const PixelBox& a = sentences[i].box;
            const PixelBox& b = sentences[j].box;
            if (a.left < b.right && b.left < a.right)
                column[root(j)] = root(i);
        }
    std::vector<int> left(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        left[i] = sentences[i].box.left;
    std::vector<int> columnLeft(n, 1 << 30);
    for (std::size_t i = 0; i < n; ++i)
        columnLeft[root(i)] = std::min(columnLeft[root(i)], left[i]);
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return columnLeft[root(a)] < columnLeft[root(b)];
    });
    std::vector<FoundSentence> sorted;
    for (std::size_t i : order)
        sorted.push_back(std::move(sentences[i]));
    sentences = std::move(sorted);
}

} // namespace

bool endsSentence(const std::string& word) {
    std::vector<char32_t> cps = codePoints(word);
    while (!cps.empty() && oneOf(cps.back(), kClosers))
        cps.pop_back();
    if (cps.empty() || !oneOf(cps.back(), kTerminators))
        return false;
    return std::find_if(kTitles.begin(), kTitles.end(),
                        [&](const char* title) { return word == title; }) == kTitles.end();
}

std::vector<FoundSentence> buildSentences(const std::vector<OcrWord>& words) {
    Assembler assembler;
    for (std::size_t i = 0; i < words.size();) {
        std::vector<OcrWord> line;
        std::size_t j = i;
        for (; j < words.size() && words[j].line == words[i].line; ++j)
            line.push_back(words[j]);
        const int lineIndex = words[i].line;
        i = j;
        for (const Run& run : splitLine(line, lineIndex))
            assembler.addRun(run);
    }
    std::vector<FoundSentence> sentences = assembler.take();
    orderByColumn(sentences);
    return sentences;
}

} // namespace norvel::bookmake
