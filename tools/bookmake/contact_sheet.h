// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review picture of a spread: the spread with each hotspot outlined and
// labelled with its number, the i of its sound WAVE 14000 + i, a faint line
// from each hotspot to the next in that order, the hotspots whose sound is in
// doubt marked, and the Chinese text left out dimmed.

#include "logic/book/hotspot_writer.h"

#include <QImage>

#include <string>
#include <vector>

namespace norvel::bookmake {

struct SheetMarks {
    // Per hotspot, the reasons it is in doubt; a missing or empty entry: none.
    std::vector<std::vector<std::string>> flags;
    std::vector<HotspotRect> leftOut; // canvas rectangles of text that got no hotspot
};

QImage drawContactSheet(const QImage& spread, const std::vector<WrittenHotspot>& hotspots,
                        const SheetMarks& marks = {});

} // namespace norvel::bookmake
