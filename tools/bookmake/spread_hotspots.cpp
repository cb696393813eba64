// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/spread_hotspots.h"

#include "tools/bookmake/spread_picture.h"

#include "tools/bookrules/hotspot_layout.h"
#include "tools/bookrules/sentence_builder.h"
#include <cmath>

namespace norvel::bookmake {

std::vector<OcrWord> wordsOnSpread(const std::vector<OcrWord>& words, QSize pageSize, int side) {
    const PagePlacement at = placementOf(pageSize, side);
    auto move = [&](const PixelBox& b) {
        return PixelBox{at.dx + static_cast<int>(std::floor(b.left * at.scale)),
                        at.dy + static_cast<int>(std::floor(b.top * at.scale)),
                        at.dx + static_cast<int>(std::ceil(b.right * at.scale)),
                        at.dy + static_cast<int>(std::ceil(b.bottom * at.scale))};
    };
    std::vector<OcrWord> out = words;
    for (OcrWord& w : out) {
        w.box = move(w.box);
        w.lineBox = move(w.lineBox);
        w.baseline = at.dy + static_cast<int>(std::lround(w.baseline * at.scale));
        w.firstLetterTop = at.dy + static_cast<int>(std::floor(w.firstLetterTop * at.scale));
    }
    return out;
}

bool doubtfulReading(const HotspotReading& reading) {
    return reading.confidence < kLowOcrConfidence || reading.unknownWord;
}

std::vector<WrittenHotspot> findSpreadHotspots(PageReader* reader, const QImage& spread,
                                               bool twoPages, const KnownWords& known,
                                               std::vector<HotspotRect>* leftOut,
                                               std::vector<HotspotReading>* readings) {
    std::vector<PixelBox> hanBoxes;
    std::vector<PixelBox> boxes;
    std::vector<std::string> texts;
    std::vector<HotspotReading> sure;
    const int half = kSpreadWidth / 2;
    for (int side = 0; side < (twoPages ? 2 : 1); ++side) {
        const std::vector<OcrWord>* given = side == 0 ? known.left : known.right;
        SentenceRules rules;
        std::vector<OcrWord> words;
        if (given && !given->empty()) {
            words = *given;
            rules.exactText = true;
        } else if (reader) {
            words = reader->read(spread, QRect(side * half, 0, half, kSpreadHeight));
            rules.doubtIsGloss = reader->language() == "chi_sim+eng";
        }
        const bool englishOnly = !rules.exactText && reader && reader->language() == "eng";
        rules.hanSentences = known.chineseBook || (reader && reader->language() == "chi_sim");
        for (FoundSentence& s : buildSentences(words, rules, &hanBoxes)) {
            boxes.push_back(s.box);
            texts.push_back(std::move(s.text));
            // Read for two languages at once, the word lists disagree about
            // words either holds: only an English reader's tells.
            sure.push_back({s.confidence, s.unknownWord && englishOnly});
        }
    }
    if (leftOut)
        for (const PixelBox& b : hanBoxes)
            leftOut->push_back({b.left / 2, b.top / 2, (b.right + 1) / 2, (b.bottom + 1) / 2});
    const std::vector<HotspotRect> rects = layoutHotspots(boxes);
    std::vector<WrittenHotspot> hotspots;
    if (readings)
        readings->clear();
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].left < rects[i].right && rects[i].top < rects[i].bottom) {
            hotspots.push_back({rects[i], texts[i]});
            if (readings)
                readings->push_back(sure[i]);
        }
    return hotspots;
}

} // namespace norvel::bookmake
