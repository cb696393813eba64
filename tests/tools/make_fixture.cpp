// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/make_fixture.h"

#include "tools/bookmake/spread_picture.h"

namespace norvel::test {

// Draws two neighbouring fixture pages, joins them into one spread picture and moves their truth
// boxes from page pixels to the canvas, which is half as fine. The scoring then compares hotspots
// with those boxes, by text and by overlap. The truth lists the left page's sentences before the
// right page's, and the order check relies on that, because a sentence's index stands for its
// place in reading. Scores add up in the caller's total, so one total can serve many spreads.
FixtureSpread fixtureSpread(int n, PageKind kind) {
    const FixturePage left = drawFixturePage(2 * n, kind);
    const FixturePage right = drawFixturePage(2 * n + 1, kind);
    FixtureSpread spread;
    spread.picture = bookmake::composeSpread(left.image, &right.image);
    // The pages fill their halves exactly: the canvas is half the spread.
    for (const TruthSentence& s : left.sentences)
        spread.truth.push_back(
            {s.text, QRect(s.box.x() / 2, s.box.y() / 2, s.box.width() / 2, s.box.height() / 2)});
    // The right page starts 902 page pixels further on, added before the halving: x 110 becomes
    // (110 + 902) / 2 = 506.
    for (const TruthSentence& s : right.sentences)
        spread.truth.push_back({s.text, QRect((s.box.x() + 902) / 2, s.box.y() / 2,
                                              s.box.width() / 2, s.box.height() / 2)});
    return spread;
}

void score(const FixtureSpread& spread, const std::vector<WrittenHotspot>& hotspots, Score& total) {
    for (const TruthSentence& t : spread.truth) {
        ++total.sentences;
        bool found = false;
        bool loosely = false;
        double best = 0;
        QString bestText;
        for (const WrittenHotspot& h : hotspots) {
            const QRect r(h.rect.left, h.rect.top, h.rect.right - h.rect.left,
                          h.rect.bottom - h.rect.top);
            const double iou = intersectionOverUnion(r, t.box);
            // The best overlap is kept whatever the text says, so that the message of a miss can
            // show what was read in that place.
            if (iou > best) {
                best = iou;
                bestText = QString::fromStdString(h.text);
            }
            found = found || (iou >= 0.8 && QString::fromStdString(h.text) == t.text);
            loosely = loosely || (iou >= 0.5 && QString::fromStdString(h.text) == t.text);
        }
        if (loosely)
            ++total.foundLoosely;
        if (found)
            ++total.found;
        else
            total.misses << QString("\"%1\": best \"%2\" at IoU %3")
                                .arg(t.text, bestText)
                                .arg(best, 0, 'f', 2);
    }
    // The sentences found, in the hotspots' order, in the order the page is read.
    int last = -1;
    for (const WrittenHotspot& h : hotspots) {
        const QRect r(h.rect.left, h.rect.top, h.rect.right - h.rect.left,
                      h.rect.bottom - h.rect.top);
        for (std::size_t i = 0; i < spread.truth.size(); ++i) {
            const TruthSentence& t = spread.truth[i];
            if (QString::fromStdString(h.text) != t.text || intersectionOverUnion(r, t.box) < 0.5)
                continue;
            // For hotspots that match the sentences 2, 0, 1 in turn, both 0 and 1 count as out of
            // order, because last stays at 2.
            if (static_cast<int>(i) < last) {
                ++total.outOfOrder;
                total.misses << QString("\"%1\" read before \"%2\"")
                                    .arg(t.text, spread.truth[static_cast<std::size_t>(last)].text);
            }
            last = std::max(last, static_cast<int>(i));
            break;
        }
    }
    // A misread sentence is a miss; a hotspot where there is no sentence at
    // all (a badge, a picture, a page number) is a stray.
    for (const WrittenHotspot& h : hotspots) {
        const QRect r(h.rect.left, h.rect.top, h.rect.right - h.rect.left,
                      h.rect.bottom - h.rect.top);
        bool known = false;
        for (const TruthSentence& t : spread.truth)
            known = known || r.intersects(t.box);
        // One shared pixel with a sentence is enough to be no stray; the text plays no part here.
        if (!known) {
            ++total.strays;
            total.misses << QString("stray hotspot \"%1\"").arg(QString::fromStdString(h.text));
        }
    }
}

} // namespace norvel::test
