// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a single recognised word is: a sentence's end, a number or a badge,
// and the misreadings of print that the recogniser makes and the rules mend.

#include "tools/bookrules/ocr_word.h"

#include <string>
#include <vector>

namespace norvel::bookmake {

struct Word {
    OcrWord ocr;
    std::vector<char32_t> cps; // ocr.text's code points
};

// The code points of UTF-8 `text`; nothing when it is not well-formed.
std::vector<char32_t> codePoints(const std::string& text);

// . ! ? and their Chinese forms.
bool isTerminator(char32_t c);
// Closing quotes and brackets, which may follow a terminator.
bool isCloser(char32_t c);

int wordCharacters(const std::vector<char32_t>& cps);

// Digits, perhaps with the "." or ")" of a numbered item: a page number or a badge.
bool isNumberLike(const std::vector<char32_t>& cps);

// An exercise's number or letter before its text: "(3)", "3.", "3)", "Q)",
// "(b)", "Q1." or a circled number. A bare number is not one ("3 apples").
bool isExerciseNumber(const std::vector<char32_t>& cps);

// A speaker's label: one word ending in a colon ("Amy:", "Mr Li:" is two).
bool isSpeakerLabel(const std::string& text);

// What a badge or bullet set apart from the text reads as: a number, or a
// short word that ends no sentence (a letter in a circle, a bullet read as "ve").
bool isBadgeLike(const std::vector<char32_t>& cps);

// Letters or digits mixed with symbols that no word holds ("R#", "+R", "7%"):
// marks of another script, or a picture's lines, read as Latin print.
bool isMisreadMark(const std::vector<char32_t>& cps);

// In sans-serif print a capital I is a plain bar, which OCR reads as "|":
// alone (the pronoun), before an apostrophe ("I'm") or starting a word ("Is").
void readBarAsI(Word& w);

// A bullet's edge read into the first word ("=I"): marks before the first
// letter go, opening quotes and brackets stay.
void dropLeadingMarks(Word& w);

// Some capitals are their small letters drawn larger (C O S V W X Z): the
// recogniser tells them apart by size and can misjudge it ("to Sing"). Inside
// a sentence, such a capital whose ink stands no taller than small letters (a
// share of `cap`, the height of the line's capitals) is the small letter.
std::string smallLetterRead(const Word& w, double cap);

} // namespace norvel::bookmake
