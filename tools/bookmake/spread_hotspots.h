// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hotspots of one spread picture: each page half read by OCR, its words
// made sentences, the sentences placed on the canvas.

#include "logic/book/hotspot_writer.h"
#include "tools/bookmake/page_ocr.h"

#include <QImage>

#include <vector>

namespace norvel::bookmake {

// A page half whose words are known already (a PDF's text layer), in spread
// picture pixels.
struct KnownWords {
    const std::vector<OcrWord>* left = nullptr;
    const std::vector<OcrWord>* right = nullptr;
    bool chineseBook = false; // Han text is sentences (as a "chi_sim" reader reads)
};

// `spread` at kSpreadWidth x kSpreadHeight; a spread of one page is read on
// its left half only. A half with known words takes them instead of OCR
// (`reader` may then be null); both go through the same sentence rules.
// `leftOut`, when given, receives the canvas rectangles of the Chinese text an
// English book leaves out; `readings`, one per hotspot returned, how sure the
// recogniser was of its words.
struct HotspotReading {
    float confidence = 100;   // the mean of its words' confidences; 100 for a text layer's
    bool unknownWord = false; // a word of letters an English reader's word list lacks
    friend bool operator==(const HotspotReading&, const HotspotReading&) = default;
};
std::vector<WrittenHotspot> findSpreadHotspots(PageReader* reader, const QImage& spread,
                                               bool twoPages, const KnownWords& known = {},
                                               std::vector<HotspotRect>* leftOut = nullptr,
                                               std::vector<HotspotReading>* readings = nullptr);

// Whether the review should ask for a look at a hotspot read so: a mean
// confidence below kLowOcrConfidence (no sentence read right on the clean
// pages the tests draw is that doubtful; a poor JPEG's or a photo's can be),
// or an unknown word, which on those pages is two words read as one ("ared").
inline constexpr float kLowOcrConfidence = 60.0f;
bool doubtfulReading(const HotspotReading& reading);

// A page's text-layer words moved to where the page lies on the spread.
std::vector<OcrWord> wordsOnSpread(const std::vector<OcrWord>& words, QSize pageSize, int side);

} // namespace norvel::bookmake
