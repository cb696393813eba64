// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/scene_layout.h"

#include <QtMath>
#include <algorithm>

namespace norvel::demo {

namespace {

// Splits a scene into sky and ground things and packs each group into rows inside its own band.
// For each group, layoutRows tries one to three rows, keeps the count that leaves things largest,
// and settles one scale for the whole group. layoutRow then turns that scale into boxes. Heights
// are measured against the group's tallest thing throughout, so relative sizes survive the
// shrinking.
constexpr int kMaxRows = 3;
constexpr qreal kMinGap = 18;
// Used only when both groups have things; a group on its own gets the full height.
constexpr qreal kSkyShare = 0.36;

using Props = std::vector<Prop>;

qreal heightOf(const Prop& p) {
    return naturalSize(p.thing) * p.size;
}

// How much a row must shrink to fit `width` when its tallest thing is `height` high.
qreal rowScale(const Props& row, qreal width, qreal height, qreal tallest) {
    qreal total = 0;
    for (const Prop& p : row) {
        total += aspectOf(p.thing) * height * heightOf(p) / tallest;
    }
    // A row of n things has n + 1 gaps, counting both ends: 4 things in a width of 800 leave 800 -
    // 5 * 18 = 710.
    const qreal room = width - kMinGap * static_cast<qreal>(row.size() + 1);
    // Shrinks but never enlarges: things needing 1000 in a room of 710 get 0.71.
    return total > room ? room / total : 1.0;
}

std::vector<Props> splitRows(const Props& props, int rows) {
    std::vector<Props> out;
    // Rounds up, so the last row may be shorter and there may be fewer rows than asked: 7 things
    // in 3 rows give 3, 3, 1, but 4 things in 3 rows give 2, 2.
    const std::size_t perRow =
        (props.size() + static_cast<std::size_t>(rows) - 1) / static_cast<std::size_t>(rows);
    for (std::size_t i = 0; i < props.size(); i += perRow) {
        out.emplace_back(props.begin() + static_cast<std::ptrdiff_t>(i),
                         props.begin() +
                             static_cast<std::ptrdiff_t>(std::min(i + perRow, props.size())));
    }
    return out;
}

void layoutRow(const Props& row, const QRectF& band, Place place, qreal tallest, qreal scale,
               std::vector<PlacedProp>& out) {
    std::vector<QSizeF> sizes;
    qreal total = 0;
    for (const Prop& p : row) {
        const qreal h = band.height() * heightOf(p) / tallest * scale;
        sizes.emplace_back(aspectOf(p.thing) * h, h);
        total += sizes.back().width();
    }
    // Spare width is shared equally: widths 100 and 200 in a band of 600 give gaps of 100, so the
    // things start at 100 and 300.
    const qreal gap = (band.width() - total) / static_cast<qreal>(row.size() + 1);
    qreal x = band.left() + gap;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const QSizeF s = sizes[i];
        // Sky things float at alternating heights; the others stand on the ground line.
        const qreal slack = band.height() - s.height();
        const qreal y = place == Place::Ground ? band.bottom() - s.height()
                                               : band.top() + slack * (i % 2 ? 0.8 : 0.2);
        // Rounding position and size down keeps the right and bottom edges from moving outward.
        out.push_back({row[i], QRectF(QPointF(std::floor(x), std::floor(y)),
                                      QSizeF(std::floor(s.width()), std::floor(s.height())))});
        // Advances by the unrounded width, so rounding losses don't add up along the row.
        x += s.width() + gap;
    }
}

// Rows of things in `band`, as many rows as keeps the things largest.
void layoutRows(const Props& props, const QRectF& band, Place place, std::vector<PlacedProp>& out) {
    // Without things, tallest would stay 0 and be divided by later.
    if (props.empty()) {
        return;
    }
    qreal tallest = 0;
    for (const Prop& p : props) {
        tallest = std::max(tallest, heightOf(p));
    }
    int bestRows = 1;
    qreal bestSize = 0;
    for (int rows = 1; rows <= std::min<int>(kMaxRows, static_cast<int>(props.size())); ++rows) {
        const qreal h = band.height() / rows - kMinGap;
        qreal smallest = 1;
        for (const Props& row : splitRows(props, rows)) {
            smallest = std::min(smallest, rowScale(row, band.width(), h, tallest));
        }
        // Another row must gain more than 5%. In a band 270 high, one row scaled by 0.4 gives 252
        // * 0.4 = 100.8; two rows at 0.9 give 117 * 0.9 = 105.3, below 105.84, so one row stays.
        if (h * smallest > bestSize * 1.05) {
            bestSize = h * smallest;
            bestRows = rows;
        }
    }
    // Unlike h in the loop above, this still includes the gap, which is taken off below each row.
    const qreal h = band.height() / bestRows;
    const std::vector<Props> rows = splitRows(props, bestRows);
    qreal scale = 1;
    for (const Props& row : rows) {
        // The tightest row sets the scale for all, or equal things would differ in size between
        // rows.
        scale = std::min(scale, rowScale(row, band.width(), h - kMinGap, tallest));
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QRectF rowBand(band.left(), band.top() + h * static_cast<qreal>(r), band.width(),
                             h - kMinGap);
        layoutRow(rows[r], rowBand, place, tallest, scale, out);
    }
}

} // namespace

std::vector<PlacedProp> layoutScene(const QRectF& box, const Scene& scene) {
    Props sky;
    Props ground;
    for (const Prop& p : scene.props) {
        (placeOf(p.thing) == Place::Sky ? sky : ground).push_back(p);
    }
    // No margin at the bottom, because each row already leaves kMinGap beneath it.
    const QRectF inner = box.adjusted(kMinGap, kMinGap, -kMinGap, 0);
    qreal skyHeight = 0;
    if (!sky.empty()) {
        skyHeight = ground.empty() ? inner.height() : inner.height() * kSkyShare;
    }
    std::vector<PlacedProp> out;
    // Sky things come first in the result, whatever their order in the scene; within a group the
    // scene's order is kept.
    layoutRows(sky, QRectF(inner.left(), inner.top(), inner.width(), skyHeight), Place::Sky, out);
    layoutRows(
        ground,
        QRectF(inner.left(), inner.top() + skyHeight, inner.width(), inner.height() - skyHeight),
        Place::Ground, out);
    return out;
}

} // namespace norvel::demo
