// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/waveform_paint.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace norvel::studio {

// Draws the parts of a sound picture in pixels with a painter the caller owns, each function
// leaving its own pen set.
void paintWaveform(QPainter& p, const SoundClip& clip, int w, int h) {
    p.setPen(QColor(30, 110, 200));
    const std::size_t n = clip.samples.size();
    if (n == 0)
        return;
    for (int x = 0; x < w; ++x) {
        const std::size_t from = n * std::size_t(x) / std::size_t(w);
        // Keeps at least one sample per column when the clip has fewer samples than columns: 3
        // samples over 6 columns give column 1 the range 0 to 1, not an empty one.
        const std::size_t to =
            std::min(n, std::max(from + 1, n * std::size_t(x + 1) / std::size_t(w)));
        const auto [lo, hi] = std::minmax_element(clip.samples.begin() + std::ptrdiff_t(from),
                                                  clip.samples.begin() + std::ptrdiff_t(to));
        // y grows downwards, so the highest sample gives the upper end. At h = 90 a sample of
        // -32768 lands on 45 + 43 = 88, inside the edge.
        p.drawLine(x, int(h / 2 - *hi * (h / 2 - 2) / 32768.0), x,
                   int(h / 2 - *lo * (h / 2 - 2) / 32768.0));
    }
}

void paintMarkers(QPainter& p, double startX, double endX, int h) {
    p.setPen(QPen(QColor(0, 150, 60), 2));
    p.drawLine(QPointF(startX, 0), QPointF(startX, h));
    p.setPen(QPen(QColor(200, 0, 60), 2));
    p.drawLine(QPointF(endX, 0), QPointF(endX, h));
}

void paintPlayHead(QPainter& p, const QPalette& palette, double x, int h) {
    p.setPen(QPen(palette.text().color(), 1));
    p.drawLine(QPointF(x, 0), QPointF(x, h));
}

} // namespace norvel::studio
