// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The framed blocks of a page: speech bubbles and boxes, found as the light
// insides that a dark outline closes, each read as a block of its own; a
// bubble's tail tells whose words it holds.

#include "tools/bookrules/ocr_word.h"

#include <QImage>
#include <QPoint>

#include <utility>
#include <vector>

namespace norvel::bookmake {

struct FramedBlock {
    PixelBox box; // the inside's extent, picture pixels
    // Row by row from box.top, the inside's first column and the column past
    // its last: what lies outside these on a row is the frame or beyond.
    std::vector<std::pair<int, int>> rows;
    // Set once the block's text is known: the tip of its tail, where one can
    // be told from the frame (a narrow wedge running away from the text).
    bool tailTold = false;
    QPoint tip;
};

// `gray` is the 8-bit picture of a page area whose top left corner is
// `origin` in picture pixels; `dark` the grey under which a pixel is ink.
// Insides too small for a line of print, or open to the area's edge, are none.
std::vector<FramedBlock> findFramedBlocks(const QImage& gray, QPoint origin, int dark);

// Finds the tail of `block` away from its text `text` (picture pixels).
void findTail(FramedBlock& block, const PixelBox& text);

// Where the speaker under a block's tail stands, as a point to order the
// blocks by: the line from the text's centre through the tail's tip carried
// down to `level` (the lowest tip of the page), or the text's centre where
// no tail can be told.
QPoint speakerPoint(const FramedBlock& block, const PixelBox& text, int level);

} // namespace norvel::bookmake
