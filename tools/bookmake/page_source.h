// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teacher's pages: pictures (JPEG, PNG, TIFF) and PDF files, in the order
// given, each PDF page a page of the book.

#include "tools/bookrules/ocr_word.h"

#include <QImage>

#include <string>
#include <vector>

namespace norvel::bookmake {

// A PDF page is rendered at the scale that fits it to a page of the spread.
inline constexpr int kPageWidth = 902;
inline constexpr int kPageHeight = 1140;

struct PageSource {
    std::vector<QImage> pages;
    // One per page: the words of a PDF page's text layer, in reading order,
    // with their boxes in the page picture's pixels; empty where the page has
    // no usable text (a picture, a scanned page), which OCR then reads.
    std::vector<std::vector<OcrWord>> textLayers;
    std::string error; // the first file that could not be read, and why
};

// Every page of every file, each scaled down to fit kPageWidth x kPageHeight
// (a book of 300 dpi scans would not fit in memory otherwise), or an error
// naming the file. More than `maxPages` pages is an error, found before the
// pages past it are rendered.
PageSource loadPages(const std::vector<std::string>& files, int maxPages);

} // namespace norvel::bookmake
