// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws one page of the demo textbook as a printed page picture and keeps
// what it drew where: the ink box of every sentence (what its hotspot should
// cover), and the box of every other mark (badges, page number, picture and
// its things), so that checks can prove nothing was drawn over anything else.

#include "tools/demobook/book_text.h"
#include "tools/demobook/scene_layout.h"

#include <QImage>
#include <QRect>
#include <vector>

namespace norvel::demo {

inline constexpr int kPageWidth = 902;
inline constexpr int kPageHeight = 1140;
// Capitals 42 px high: 21 px on the canvas, which shows the page at half size.
inline constexpr int kTextPixels = 58;

struct PrintedSentence {
    QString text;
    QRect letters; // what its hotspot should cover: its ink, and the height of
                   // the font's tall letters and tails on every line
    QRect ink;     // the pixels its letters cover
    QRect line;    // the text layout's lines, ink and all
};

enum class MarkKind { Stripe, Badge, Bullet, PageNumber, Picture };

struct Mark {
    MarkKind kind;
    QRect box;
};

struct PaintedPage {
    int page = 0;
    QImage picture;
    std::vector<PrintedSentence> sentences;
    std::vector<Mark> marks;
    std::vector<PlacedProp> props; // inside the Picture mark
};

PaintedPage paintPage(int page, const PageContent& content);

QString nameOf(MarkKind kind);
// The unit's colour (unit 0: the contents).
QColor unitColour(int unit);

} // namespace norvel::demo
