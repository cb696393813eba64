// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns recognised words into the sentences a pupil points at: the words are
// read line by line, a sentence ends at . ! ? (or their Chinese forms) and may
// run over several lines of one paragraph, and what is not text is dropped:
// doubtful sentences, lone symbols and bullets, page numbers, and the number or
// letter badges set apart beside a sentence.

#include "tools/bookrules/ocr_word.h"
#include "tools/bookrules/ruled_table.h"

#include <string>
#include <vector>

namespace norvel::bookmake {

struct FoundSentence {
    std::string text; // UTF-8, words joined by single spaces (none between Han characters)
    PixelBox box;     // the words' extent, each line's full height
    // The mean of its words' recognition confidences, 0 .. 100; 100 for the
    // print of a text layer.
    float confidence = 100;
    // A word of letters the recogniser's word list does not hold and the
    // rules did not mend: often two words run together ("ared").
    bool unknownWord = false;
};

// A sentence whose median word confidence is below this is a picture read as
// text. Single words are not judged: one dropped from the middle of a line
// would break its sentence in two.
inline constexpr float kMinSentenceConfidence = 70.0f;

struct SentenceRules {
    // On an English page (the default) Han script is instructions and
    // glosses, not text to hear: a line or run of it makes no sentence and
    // parts the English on either side, so an English word with its gloss
    // beside it is a sentence of its own. A Chinese textbook's page keeps Han
    // text as sentences.
    bool hanSentences = false;
    // Words from a PDF's text layer are the print itself: the mending of the
    // recogniser's misreadings (a bar for I, a capital for its small letter, a
    // small first letter) is left out.
    bool exactText = false;
    // Read for Chinese beside English: a word the recogniser all but rejects
    // is a Han gloss it could not read, and is left out like one.
    bool doubtIsGloss = false;
    // The page's ruled tables: a cell's text is a sentence of its own, never
    // joined to another cell's, and a table is read row by row, each row left
    // to right, where it stands among the page's columns.
    std::vector<RuledTable> tables = {};
};

// `words` in reading order. `leftOut`, when given, receives the boxes of the
// Han text an English page leaves out (for the review picture).
std::vector<FoundSentence> buildSentences(const std::vector<OcrWord>& words,
                                          const SentenceRules& rules = {},
                                          std::vector<PixelBox>* leftOut = nullptr);

// True when `word` closes a sentence: it ends in a terminator, perhaps followed
// by closing quotes or brackets, and is no title such as "Mr.".
bool endsSentence(const std::string& word);

} // namespace norvel::bookmake
