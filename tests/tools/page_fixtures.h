// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Textbook pages the make tests draw themselves, with their ground truth:
// every sentence's text and its box (the text's line box) in page pixels.
// Besides plain pages there are the harder kinds a school's scans show.

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace norvel::test {

struct TruthSentence {
    QString text;
    QRect box; // page pixels
};

struct FixturePage {
    QImage image; // 902 x 1140
    std::vector<TruthSentence> sentences;
};

enum class PageKind {
    Plain,        // one font, sentences with badges, a picture and a page number
    OtherFont,    // a serif font
    PhotoBehind,  // the text printed over a photograph-like background
    JpegNoise,    // saved as a poor JPEG and read back
    Rotated,      // scanned one degree askew
    TwoColumns,   // two columns of sentences side by side
    SmallPrint,   // another sans-serif font, smaller
    LightOnDark,  // white print on dark bands
    Instructions, // a numbered Chinese instruction over each sentence
    Glosses,      // a list of English words, each with its Chinese gloss beside it
    Table,        // a ruled table of two columns, a sentence in each cell
    PictureWords, // a grid of small pictures, each with its word under it
    Bubbles,      // two speakers under two speech bubbles whose tails cross; the
                  // truth is in the speakers' order, left to right
};

// Page `page` of the book (2 .. 75); the sentences differ from page to page.
FixturePage drawFixturePage(int page, PageKind kind);

// Intersection over union of two boxes.
double intersectionOverUnion(const QRect& a, const QRect& b);

} // namespace norvel::test
