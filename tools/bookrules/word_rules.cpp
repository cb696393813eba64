// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookrules/word_rules.h"

#include "tools/bookrules/characters.h"

#include <algorithm>
#include <array>

namespace norvel::bookmake {
namespace {

// Judges single recognised words by their code points: whether they end a sentence, are a number,
// badge or speaker label, or were misread. The tests leave their input alone, while readBarAsI and
// dropLeadingMarks change a Word in place and rewrite its text from its code points, so that the
// two stay in step. smallLetterRead returns the mended text and leaves the Word as it was.
// Functions given a string decode it through codePoints, where malformed UTF-8 becomes an empty
// list and so is neither a label nor a sentence end.
constexpr std::array<char32_t, 6> kTerminators = {U'.', U'!', U'?', U'。', U'！', U'？'};
constexpr std::array<char32_t, 9> kClosers = {U'"', U'\'', U')',  U']', U'”',
                                              U'’', U'）', U'」', U'』'};
constexpr std::array<const char*, 6> kTitles = {"Mr.", "Mrs.", "Ms.", "Dr.", "St.", "Mt."};

template <std::size_t N> bool oneOf(char32_t c, const std::array<char32_t, N>& set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

// A first letter lower than this share of the line's capitals is a small letter.
constexpr double kSmallCapital = 0.85;
// Compared with wordCharacters, so digits count towards it and punctuation does not.
constexpr int kBadgeLetters = 3;

} // namespace

bool isTerminator(char32_t c) {
    return oneOf(c, kTerminators);
}

bool isCloser(char32_t c) {
    return oneOf(c, kClosers);
}

std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> cps;
    // A failed decode can leave the characters before the bad byte, which would pass for a shorter
    // word.
    if (!decodeUtf8(text, cps))
        cps.clear();
    return cps;
}

int wordCharacters(const std::vector<char32_t>& cps) {
    return static_cast<int>(std::count_if(cps.begin(), cps.end(), isWordCharacter));
}

// Marks between or around the digits are allowed: "12.", "(5)" and "3-4" pass, while "3a" and a
// bare "..." do not.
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

bool isExerciseNumber(const std::vector<char32_t>& cps) {
    // A lone character counts only when it is a circled number; a bare "3" does not.
    if (cps.size() == 1)
        return cps[0] >= 0x2460 && cps[0] <= 0x2473; // ① .. ⑳
    std::size_t i = 0;
    const bool opened = cps[i] == U'(' || cps[i] == U'（';
    if (opened)
        ++i;
    std::size_t letters = 0, digits = 0;
    for (; i < cps.size() &&
           ((cps[i] >= U'A' && cps[i] <= U'Z') || (cps[i] >= U'a' && cps[i] <= U'z'));
         ++i)
        ++letters;
    for (; i < cps.size() && isDigit(cps[i]); ++i)
        ++digits;
    // At most one letter, then at most two digits, then exactly one closing mark: "(12)" leaves i
    // at 3 of 4 and goes on, while "123." has a digit too many.
    if (letters > 1 || letters + digits == 0 || digits > 2 || i + 1 != cps.size())
        return false;
    const char32_t close = cps[i];
    if (opened)
        return close == U')' || close == U'）';
    // "3." and "Q1." are numbers; "a." and "I." could be words.
    return close == U')' || close == U'）' || (close == U'.' && digits > 0);
}

bool isSpeakerLabel(const std::string& text) {
    const std::vector<char32_t> cps = codePoints(text);
    if (cps.size() < 2 || (cps.back() != U':' && cps.back() != U'：'))
        return false;
    // Only letters may stand before the colon, so "Tom:" is a label and "10:" is not.
    for (std::size_t i = 0; i + 1 < cps.size(); ++i)
        if (!isWordCharacter(cps[i]) || isDigit(cps[i]))
            return false;
    return true;
}

bool isBadgeLike(const std::vector<char32_t>& cps) {
    // An empty word counts as a badge; the space stands in for its last character because back()
    // needs one. "ab" is a badge, "No." is not because of its full stop, yet "12." is, since the
    // number test comes first.
    return isNumberLike(cps) || (wordCharacters(cps) <= kBadgeLetters &&
                                 !oneOf(cps.empty() ? U' ' : cps.back(), kTerminators));
}

bool isMisreadMark(const std::vector<char32_t>& cps) {
    static constexpr std::array<char32_t, 14> kNoWordHolds = {
        U'#', U'%', U'+', U'&', U'@', U'=', U'~', U'^', U'*', U'<', U'>', U'{', U'}', U'_'};
    // A word character is required, so "th#" is a misread and a lone "+" is not.
    return wordCharacters(cps) > 0 &&
           std::any_of(cps.begin(), cps.end(), [](char32_t c) { return oneOf(c, kNoWordHolds); });
}

void readBarAsI(Word& w) {
    // The size test guards the reads of the second character. "|", "|'m" and "|t" are mended; a
    // bar before a capital or a digit stays.
    if (!w.cps.empty() && w.cps.front() == U'|' &&
        (w.cps.size() == 1 || w.cps[1] == U'\'' || w.cps[1] == U'’' ||
         (w.cps[1] >= U'a' && w.cps[1] <= U'z'))) {
        w.cps.front() = U'I';
        w.ocr.text = encodeUtf8(w.cps);
    }
}

void dropLeadingMarks(Word& w) {
    constexpr std::array<char32_t, 8> kOpeners = {U'"', U'\'', U'(',  U'[',
                                                  U'“', U'‘',  U'（', U'「'};
    std::size_t k = 0;
    while (k < w.cps.size() && !isWordCharacter(w.cps[k]) && !oneOf(w.cps[k], kOpeners))
        ++k;
    // A word made up only of marks is left whole rather than emptied. Opening quotes and brackets
    // stop the scan, so a quoted word keeps its quote.
    if (k > 0 && k < w.cps.size()) {
        w.cps.erase(w.cps.begin(), w.cps.begin() + static_cast<long>(k));
        w.ocr.text = encodeUtf8(w.cps);
    }
}

std::string smallLetterRead(const Word& w, double cap) {
    // Letters whose capital and small forms differ mainly in size, so only the measured height can
    // tell them apart.
    static constexpr std::array<char32_t, 7> kSameShape = {U'C', U'O', U'S', U'V',
                                                           U'W', U'X', U'Z'};
    const std::vector<char32_t>& cps = w.cps;
    if (cps.size() < 2 || !oneOf(cps.front(), kSameShape) || cap <= 0)
        return w.ocr.text;
    for (std::size_t i = 1; i < cps.size(); ++i)
        if (cps[i] >= U'A' && cps[i] <= U'Z')
            return w.ocr.text; // a word in capitals
    const double height = w.ocr.baseline - w.ocr.firstLetterTop;
    // With capitals 40 high the limit is 34: a first letter 28 high is made small, one 35 high
    // stays.
    if (height >= kSmallCapital * cap)
        return w.ocr.text;
    std::string text = w.ocr.text;
    // Changing one byte is enough because the letters in kSameShape are all ASCII.
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

bool endsSentence(const std::string& word) {
    std::vector<char32_t> cps = codePoints(word);
    // Closers are stripped first so that a full stop inside quotes or brackets is found; a word of
    // closers alone ends up empty and ends nothing.
    while (!cps.empty() && oneOf(cps.back(), kClosers))
        cps.pop_back();
    if (cps.empty() || !oneOf(cps.back(), kTerminators))
        return false;
    // The title is compared with the whole word as given, not with the stripped code points.
    return std::find_if(kTitles.begin(), kTitles.end(),
                        [&](const char* title) { return word == title; }) == kTitles.end();
}

} // namespace norvel::bookmake
