#include "tools/bookmake/sentence_builder.h"

#include "tools/bookmake/utf8.h"

#include <array>
#include <cctype>
#include <cmath>

namespace norvel::bookmake {
namespace {

// A gap wider than this many line heights parts a badge or bullet from its
// sentence, or one column from the next; word spaces are a third of a line.
constexpr double kApartGap = 1.2;
// Consecutive lines whose heights differ by more than this are a heading and
// its text, not one sentence running on.
constexpr double kHeightChange = 0.3;

constexpr std::array<char32_t, 6> kTerminators = {U'.', U'!', U'?', U'。', U'！', U'？'};
constexpr std::array<char32_t, 9> kClosers = {U'"', U'\'', U')', U']', U'”', U'’', U'）', U'」', U'』'};
constexpr std::array<const char*, 6> kTitles = {"Mr.", "Mrs.", "Ms.", "Dr.", "St.", "Mt."};

template <std::size_t N> bool oneOf(char32_t c, const std::array<char32_t, N>& set) {
    for (char32_t s : set)
        if (s == c)
            return true;
    return false;
}

std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> cps;
    if (!decodeUtf8(text, cps))
        cps.clear();
    return cps;
}

int wordCharacters(const std::vector<char32_t>& cps) {
    int n = 0;
    for (char32_t c : cps)
        n += isWordCharacter(c) ? 1 : 0;
    return n;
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

// The words of one line between wide gaps.
using Run = std::vector<Word>;

int lineHeight(const Run& run) {
    int h = 0;
    for (const Word& w : run)
        h = std::max({h, w.ocr.lineBox.height(), w.ocr.box.height()});
    return std::max(h, 1);
}

// Joins punctuation that was read as a word of its own to the word before it,
// drops other lone symbols, and splits the line where the gaps are wide.
std::vector<Run> splitLine(const std::vector<OcrWord>& line) {
    std::vector<Run> runs(1);
    int height = 1;
    for (const OcrWord& w : line)
        height = std::max({height, w.lineBox.height(), w.box.height()});
    for (const OcrWord& w : line) {
        Word word{w, codePoints(w.text)};
        if (word.cps.empty())
            continue;
        Run& run = runs.back();
        const bool symbolsOnly = wordCharacters(word.cps) == 0;
        const bool close = !run.empty() && w.box.left - run.back().ocr.box.right < height;
        if (symbolsOnly) {
            const bool punctuation = oneOf(word.cps.back(), kTerminators) ||
                                     word.cps.back() == U',' || oneOf(word.cps.back(), kClosers);
            if (punctuation && close) {
                Word& previous = run.back();
                previous.ocr.text += w.text;
                previous.cps.insert(previous.cps.end(), word.cps.begin(), word.cps.end());
                previous.ocr.box = previous.ocr.box.united(w.box);
            }
            continue;
        }
        if (!run.empty() && w.box.left - run.back().ocr.box.right > kApartGap * height)
            runs.emplace_back();
        runs.back().push_back(std::move(word));
    }
    std::vector<Run> kept;
    for (Run& run : runs) {
        // A badge or bullet letter at either end, set apart from the words.
        if (run.size() == 1 && isBadgeLike(run.front().cps))
            continue;
        bool numbersOnly = !run.empty();
        for (const Word& w : run)
            numbersOnly = numbersOnly && isNumberLike(w.cps);
        if (numbersOnly)
            continue;
        kept.push_back(std::move(run));
    }
    return kept;
}

bool needsSpace(const std::string& before, const std::vector<char32_t>& next) {
    if (before.empty() || next.empty())
        return false;
    const std::vector<char32_t> tail = codePoints(before);
    return tail.empty() || !(isCjk(tail.back()) || isCjk(next.front()));
}

class Assembler {
public:
    void add(const Word& w, bool startsNewParagraph) {
        if (startsNewParagraph)
            finish();
        if (needsSpace(m_text, w.cps))
            m_text += ' ';
        m_text += w.ocr.text;
        m_letters += wordCharacters(w.cps);
        m_confidence += w.ocr.confidence;
        ++m_words;
        // The box keeps each line's full height, so that a sentence of short
        // letters is as tall as one with capitals and descenders.
        const PixelBox tall{w.ocr.box.left, std::min(w.ocr.box.top, w.ocr.lineBox.top),
                            w.ocr.box.right,
                            std::max(w.ocr.box.bottom, w.ocr.lineBox.bottom)};
        m_box = m_box.united(w.ocr.lineBox.empty() ? w.ocr.box : tall);
        if (endsSentence(w.ocr.text))
            finish();
    }

    void finish() {
        if (m_words > 0 && m_letters >= 2 && m_confidence / m_words >= kMinSentenceConfidence)
            m_sentences.push_back({m_text, m_box});
        m_text.clear();
        m_box = {};
        m_letters = 0;
        m_words = 0;
        m_confidence = 0;
    }

    std::vector<FoundSentence> take() {
        finish();
        return std::move(m_sentences);
    }

private:
    std::vector<FoundSentence> m_sentences;
    std::string m_text;
    PixelBox m_box;
    int m_letters = 0;
    int m_words = 0;
    double m_confidence = 0;
};

} // namespace

bool endsSentence(const std::string& word) {
    std::vector<char32_t> cps = codePoints(word);
    while (!cps.empty() && oneOf(cps.back(), kClosers))
        cps.pop_back();
    if (cps.empty() || !oneOf(cps.back(), kTerminators))
        return false;
    for (const char* title : kTitles)
        if (word == title)
            return false;
    return true;
}

std::vector<FoundSentence> buildSentences(const std::vector<OcrWord>& words) {
    Assembler assembler;
    int lastParagraph = -1;
    int lastHeight = 0;
    for (std::size_t i = 0; i < words.size();) {
        std::vector<OcrWord> line;
        std::size_t j = i;
        for (; j < words.size() && words[j].line == words[i].line &&
               words[j].paragraph == words[i].paragraph;
             ++j)
            if (words[j].confidence >= kMinWordConfidence)
                line.push_back(words[j]);
        const int paragraph = words[i].paragraph;
        i = j;
        const std::vector<Run> runs = splitLine(line);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const int height = lineHeight(runs[r]);
            // A wide gap inside a line parts two columns: their text does not run on.
            const bool heightJump =
                lastHeight > 0 &&
                std::abs(height - lastHeight) > kHeightChange * std::max(height, lastHeight);
            const bool fresh = paragraph != lastParagraph || heightJump || r > 0;
            for (std::size_t k = 0; k < runs[r].size(); ++k)
                assembler.add(runs[r][k], k == 0 && fresh);
            lastParagraph = paragraph;
            lastHeight = height;
        }
    }
    return assembler.take();
}

} // namespace norvel::bookmake
