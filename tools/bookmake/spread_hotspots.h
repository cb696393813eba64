// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hotspots of one spread picture: each page half read by OCR, its words
// made sentences, the sentences placed on the canvas.

#include "logic/book/hotspot_writer.h"
#include "tools/bookmake/page_ocr.h"

#include <QImage>

#include <vector>

namespace norvel::bookmake {

// `spread` at kSpreadWidth x kSpreadHeight; a spread of one page is read on its left half only.
std::vector<WrittenHotspot> findSpreadHotspots(PageReader& reader, const QImage& spread,
                                               bool twoPages);

} // namespace norvel::bookmake
