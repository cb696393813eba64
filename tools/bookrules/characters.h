// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few facts about characters the sentence rules need: which are written
// without spaces between them, which make up words. The code points come from
// the program's one UTF-8 reader, logic/book/text_encoding.h.

#include "logic/book/text_encoding.h"

namespace norvel::bookmake {

// Han characters and full-width punctuation: Chinese text has no spaces.
bool isCjk(char32_t c);
// Han characters alone: norvel::isHan (logic/book/text_encoding.h).
using norvel::isHan;
// A letter or digit of any script (Han counts as a letter).
bool isWordCharacter(char32_t c);
bool isDigit(char32_t c);

} // namespace norvel::bookmake
