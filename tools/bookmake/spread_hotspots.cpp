// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/spread_hotspots.h"

#include "tools/bookmake/spread_picture.h"

#include "tools/bookrules/hotspot_layout.h"
#include "tools/bookrules/sentence_builder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace norvel::bookmake {
namespace {

// Bubbles whose speakers stand within this share of the page's height of
// each other are one row, read left to right.
constexpr int kSpeakerRowShare = 8;

// Turns a spread picture, or words already known for it, into hotspots on the canvas.
// findSpreadHotspots gets the words of each half, lets buildSentences join them, and has
// orderBySpeakers rearrange the sentences when the reader found framed blocks. The sentences of
// both halves are then laid out together, so `boxes`, `texts` and `sure` must stay parallel: one
// index names the same sentence in each and in the resulting rectangles. wordsOnSpread brings
// words from page pixels to the spread pixels that known words must be in.
bool insideBlock(const FramedBlock& b, const PixelBox& s) {
    const int x = (s.left + s.right) / 2, y = (s.top + s.bottom) / 2;
    if (y < b.box.top || y >= b.box.bottom)
        return false;
    // `rows` holds one half-open span of x for each pixel row, counted from the top of the box.
    // The check above keeps the index in range.
    const auto [first, last] = b.rows[static_cast<std::size_t>(y - b.box.top)];
    return x >= first && x < last;
}

// The sentences of a page's bubbles are said in the order of their speakers:
// left to right, row by row from the top, each bubble's speaker the one under
// its tail's tip where the tail can be told, else where the bubble is. The
// bubbles' sentences take the places they had among the others in that order.
void orderBySpeakers(std::vector<FoundSentence>& sentences, std::vector<FramedBlock>& blocks,
                     int pageHeight) {
    // -1 marks a sentence outside all bubbles, which keeps its place. Where blocks overlap, the
    // first one holding the sentence's centre gets it.
    std::vector<int> blockOf(sentences.size(), -1);
    std::vector<PixelBox> text(blocks.size());
    for (std::size_t i = 0; i < sentences.size(); ++i)
        for (std::size_t b = 0; b < blocks.size() && blockOf[i] < 0; ++b)
            if (insideBlock(blocks[b], sentences[i].box)) {
                blockOf[i] = static_cast<int>(b);
                text[b] = text[b].united(sentences[i].box);
            }
    // The lowest tail tip on the page, y growing downwards. All tails must be looked for before
    // the first speakerPoint call, which takes this level.
    int level = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        findTail(blocks[b], text[b]);
        if (blocks[b].tailTold)
            level = std::max(level, blocks[b].tip.y());
    }
    std::vector<QPoint> speaker(blocks.size());
    std::vector<std::size_t> order;
    // A block that holds no sentence has no say in the order and would only disturb the rows.
    for (std::size_t b = 0; b < blocks.size(); ++b)
        if (!text[b].empty()) {
            speaker[b] = speakerPoint(blocks[b], text[b], level);
            order.push_back(b);
        }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return speaker[a].y() < speaker[b].y(); });
    // Each speaker is compared with the one just above, not with the first of the row. On a page
    // 1140 high the limit is 142, so speakers at y 100, 230 and 400 fall in rows 0, 0 and 1.
    std::vector<int> row(blocks.size(), 0);
    for (std::size_t k = 1; k < order.size(); ++k)
        row[order[k]] =
            row[order[k - 1]] +
            (speaker[order[k]].y() - speaker[order[k - 1]].y() > pageHeight / kSpeakerRowShare ? 1
                                                                                               : 0);
    std::vector<int> rank(blocks.size(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return row[a] != row[b] ? row[a] < row[b] : speaker[a].x() < speaker[b].x();
    });
    for (std::size_t k = 0; k < order.size(); ++k)
        rank[order[k]] = static_cast<int>(k);
    // `places` stays in page order while `said` is sorted by speaker. If sentences 0 and 2 are in
    // bubbles and the speaker of 2 comes first, `places` is {0, 2} and `said` {2, 0}: the two swap
    // and sentence 1 stays.
    std::vector<std::size_t> places, said;
    for (std::size_t i = 0; i < sentences.size(); ++i)
        if (blockOf[i] >= 0) {
            places.push_back(i);
            said.push_back(i);
        }
    // The sort must be stable, so that several sentences of one bubble keep their order.
    std::stable_sort(said.begin(), said.end(), [&](std::size_t a, std::size_t b) {
        return rank[static_cast<std::size_t>(blockOf[a])] <
               rank[static_cast<std::size_t>(blockOf[b])];
    });
    // Written to a copy, because a place filled early may hold a sentence that is still to be
    // read.
    std::vector<FoundSentence> out = sentences;
    for (std::size_t k = 0; k < places.size(); ++k)
        out[places[k]] = sentences[said[k]];
    sentences = std::move(out);
}

} // namespace

std::vector<OcrWord> wordsOnSpread(const std::vector<OcrWord>& words, QSize pageSize, int side) {
    const PagePlacement at = placementOf(pageSize, side);
    auto move = [&](const PixelBox& b) {
        // Near edges round down and far edges up, so that a scaled box still covers its whole
        // word.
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
    // The limit itself passes: a confidence of exactly 60 is not doubtful.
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
        std::vector<FramedBlock> blocks;
        // An empty list counts as no known words, so that half goes to the reader if there is one.
        // With neither, the half has no words.
        if (given && !given->empty()) {
            words = *given;
            rules.exactText = true;
        } else if (reader) {
            words = reader->read(spread, QRect(side * half, 0, half, kSpreadHeight), &blocks,
                                 &rules.tables);
            rules.doubtIsGloss = reader->language() == "chi_sim+eng";
        }
        // Must be set after the choice above, since known words count as exact even when an
        // English reader is at hand.
        const bool englishOnly = !rules.exactText && reader && reader->language() == "eng";
        rules.hanSentences = known.chineseBook || (reader && reader->language() == "chi_sim");
        std::vector<FoundSentence> sentences = buildSentences(words, rules, &hanBoxes);
        if (!blocks.empty())
            orderBySpeakers(sentences, blocks, kSpreadHeight);
        for (FoundSentence& s : sentences) {
            boxes.push_back(s.box);
            texts.push_back(std::move(s.text));
            // Read for two languages at once, the word lists disagree about
            // words either holds: only an English reader's tells.
            sure.push_back({s.confidence, s.unknownWord && englishOnly});
        }
    }
    // The picture is twice the canvas, so the boxes are halved. Adding 1 rounds the far edges up:
    // 101 becomes 51.
    if (leftOut)
        for (const PixelBox& b : hanBoxes)
            leftOut->push_back({b.left / 2, b.top / 2, (b.right + 1) / 2, (b.bottom + 1) / 2});
    // Both halves are laid out in one call, so overlaps across the fold are separated too.
    const std::vector<HotspotRect> rects = layoutHotspots(boxes);
    std::vector<WrittenHotspot> hotspots;
    if (readings)
        readings->clear();
    // Clamping or separating can leave a rectangle without area. It is dropped together with its
    // reading, which keeps `readings` one per hotspot returned.
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].left < rects[i].right && rects[i].top < rects[i].bottom) {
            hotspots.push_back({rects[i], texts[i]});
            if (readings)
                readings->push_back(sure[i]);
        }
    return hotspots;
}

} // namespace norvel::bookmake
