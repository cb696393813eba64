// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/spread_hotspots.h"

#include "tools/bookmake/spread_picture.h"
#include "tools/bookrules/hotspot_layout.h"
#include "tools/bookrules/sentence_builder.h"

namespace norvel::bookmake {

std::vector<WrittenHotspot> findSpreadHotspots(PageReader& reader, const QImage& spread,
                                               bool twoPages) {
    std::vector<PixelBox> boxes;
    std::vector<std::string> texts;
    const int half = kSpreadWidth / 2;
    for (int side = 0; side < (twoPages ? 2 : 1); ++side) {
        const auto words = reader.read(spread, QRect(side * half, 0, half, kSpreadHeight));
        for (FoundSentence& s : buildSentences(words, reader.language() == "chi_sim")) {
            boxes.push_back(s.box);
            texts.push_back(std::move(s.text));
        }
    }
    const std::vector<HotspotRect> rects = layoutHotspots(boxes);
    std::vector<WrittenHotspot> hotspots;
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].left < rects[i].right && rects[i].top < rects[i].bottom)
            hotspots.push_back({rects[i], texts[i]});
    return hotspots;
}

} // namespace norvel::bookmake
