#include "tools/demobook/scene_layout.h"

#include <QtMath>
#include <algorithm>

namespace norvel::demo {

namespace {

constexpr int kPerRow = 5;
constexpr qreal kMinGap = 18;
constexpr qreal kSkyShare = 0.36;

void layoutRow(const std::vector<Prop>& row, const QRectF& band, Place place,
               std::vector<PlacedProp>& out) {
    qreal largest = 1;
    for (const Prop& p : row) {
        largest = std::max(largest, p.size);
    }
    std::vector<QSizeF> sizes;
    qreal total = 0;
    for (const Prop& p : row) {
        const qreal h = band.height() * p.size / largest;
        sizes.emplace_back(aspectOf(p.thing) * h, h);
        total += sizes.back().width();
    }
    const qreal room = band.width() - kMinGap * static_cast<qreal>(row.size() + 1);
    const qreal scale = total > room ? room / total : 1.0;
    total *= scale;
    const qreal gap = (band.width() - total) / static_cast<qreal>(row.size() + 1);
    qreal x = band.left() + gap;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const QSizeF s = sizes[i] * scale;
        // Sky things float at alternating heights; the others stand on the ground line.
        const qreal slack = band.height() - s.height();
        const qreal y = place == Place::Ground ? band.bottom() - s.height()
                                               : band.top() + slack * (i % 2 ? 0.8 : 0.2);
        out.push_back({row[i], QRectF(QPointF(std::floor(x), std::floor(y)),
                                      QSizeF(std::floor(s.width()), std::floor(s.height())))});
        x += s.width() + gap;
    }
}

void layoutRows(const std::vector<Prop>& props, const QRectF& band, Place place,
                std::vector<PlacedProp>& out) {
    if (props.empty()) {
        return;
    }
    const int rows = static_cast<int>((props.size() + kPerRow - 1) / kPerRow);
    const std::size_t perRow = (props.size() + static_cast<std::size_t>(rows) - 1) /
                               static_cast<std::size_t>(rows);
    const qreal h = band.height() / rows;
    for (int r = 0; r < rows; ++r) {
        const auto first = props.begin() + static_cast<std::ptrdiff_t>(perRow) * r;
        const auto last = std::min(first + static_cast<std::ptrdiff_t>(perRow), props.end());
        const QRectF rowBand(band.left(), band.top() + h * r, band.width(), h - kMinGap);
        layoutRow(std::vector<Prop>(first, last), rowBand, place, out);
    }
}

} // namespace

std::vector<PlacedProp> layoutScene(const QRectF& box, const Scene& scene) {
    std::vector<Prop> sky;
    std::vector<Prop> ground;
    for (const Prop& p : scene.props) {
        (placeOf(p.thing) == Place::Sky ? sky : ground).push_back(p);
    }
    const QRectF inner = box.adjusted(kMinGap, kMinGap, -kMinGap, 0);
    qreal skyHeight = 0;
    if (!sky.empty()) {
        skyHeight = ground.empty() ? inner.height() : inner.height() * kSkyShare;
    }
    std::vector<PlacedProp> out;
    layoutRows(sky, QRectF(inner.left(), inner.top(), inner.width(), skyHeight), Place::Sky, out);
    const QRectF groundBand(inner.left(), inner.top() + skyHeight, inner.width(),
                            inner.height() - skyHeight);
    layoutRows(ground, groundBand, Place::Ground, out);
    return out;
}

} // namespace norvel::demo
