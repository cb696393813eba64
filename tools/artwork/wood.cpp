// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/artwork/wood.h"

#include "tools/artwork/noise.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace norvel::art {

namespace {

// Clamping matters because paintWood's seam darkening can push t past 1; the result is then the
// plain dark tone instead of a channel out of range.
QRgb mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return qRgb(channel(a.red(), b.red()), channel(a.green(), b.green()),
                channel(a.blue(), b.blue()));
}

} // namespace

QImage paintWood(QSize size, std::uint32_t seed, const WoodTone& tone, int plankHeight) {
    QImage image(size, QImage::Format_RGB32);
    Random random(seed);

    // Plank boundaries, each plank with its own grain offset and shade.
    std::vector<int> edges{0};
    if (plankHeight > 0) {
        // Each plank differs from plankHeight by up to a fifth: 96 gives 77 to 115 rows. The last
        // edge may lie below the image, so the bottom plank can be cut off.
        while (edges.back() < size.height()) {
            edges.push_back(edges.back() + plankHeight +
                            static_cast<int>(random.range(-plankHeight / 5.0, plankHeight / 5.0)));
        }
    } else {
        edges.push_back(size.height());
    }
    std::vector<double> shade(edges.size());
    std::vector<std::uint32_t> plankSeed(edges.size());
    // Drawn before any pixel, so the random sequence depends on the planks alone and not on the
    // image's width.
    for (std::size_t i = 0; i < edges.size(); ++i) {
        shade[i] = random.range(-0.08, 0.08);
        plankSeed[i] = random.next();
    }

    std::size_t plank = 0;
    for (int y = 0; y < size.height(); ++y) {
        // Rows only go down, so the plank index only moves forward.
        while (plank + 1 < edges.size() && y >= edges[plank + 1]) {
            ++plank;
        }
        const int top = edges[plank];
        const int bottom = plank + 1 < edges.size() ? edges[plank + 1] : size.height();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint32_t s = plankSeed[plank];
        for (int x = 0; x < size.width(); ++x) {
            // Grain: stretched noise bends the rings, which run along the plank.
            const double warp = 14.0 * fractalNoise(x / 180.0, y / 40.0, s, 3);
            // Rings repeat about every 11 rows (2 pi / 0.55). The noise uses the plank's own seed,
            // so the grain breaks off at each seam.
            const double ring =
                std::sin((y + warp) * 0.55 + 3.0 * valueNoise(x / 60.0, y / 9.0, s));
            const double fibre = fractalNoise(x / 3.0, y / 0.9, s ^ 0xA5A5u, 2);
            // Without the seam term t stays between about 0.03 and 0.88, inside the two tones.
            double t = 0.45 + 0.22 * ring + 0.25 * (fibre - 0.5) + shade[plank];
            // Knot-free darkening towards the plank's edges.
            const int fromEdge = std::min(y - top, bottom - 1 - y);
            // Two rows on each side make a seam four rows wide, darkest in its middle two. A
            // single plank, plankHeight 0, gets none.
            if (plankHeight > 0 && fromEdge < 2) {
                t += fromEdge == 0 ? 0.55 : 0.25;
            }
            line[x] = mix(tone.light, tone.dark, t);
        }
    }
    return image;
}

void drawWoodPlate(QPainter& painter, const QRect& plate, std::uint32_t seed, qreal radius,
                   QPointF shadowOffset, const QColor& shadow, const QPen& edge) {
    const QImage wood = paintWood(plate.size(), seed, kFrameWood, 0);
    QPainterPath path;
    path.addRoundedRect(plate, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow is filled before the clip is set, since it falls partly outside the plate.
    painter.fillPath(path.translated(shadowOffset), shadow);
    painter.setClipPath(path);
    painter.drawImage(plate.topLeft(), wood);
    // The edge is stroked unclipped; restore then brings back the caller's own clip.
    painter.setClipping(false);
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    // Moving the edge in by 1 and shrinking the radius by 1 keeps its corners concentric with the
    // plate's.
    painter.drawRoundedRect(QRectF(plate).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    painter.restore();
}

} // namespace norvel::art
