// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spread's picture: its two pages side by side at twice the canvas, each
// scaled to its half with the aspect kept and centred on a plain background;
// a last page without a partner stands alone in the left half.

#include <QImage>

#include <cstdint>
#include <vector>

namespace norvel::bookmake {

inline constexpr int kSpreadWidth = 1804;
inline constexpr int kSpreadHeight = 1140;
// Fixed, so that the same pages give the same bytes.
inline constexpr int kJpegQuality = 90;

// `right` may be null (an odd last page).
QImage composeSpread(const QImage& left, const QImage* right);

// Where composeSpread puts a page of `size` on side 0 (left) or 1 (right):
// page pixel (x, y) lands at (dx + x * scale, dy + y * scale).
struct PagePlacement {
    double scale = 1;
    int dx = 0;
    int dy = 0;
};
PagePlacement placementOf(QSize size, int side);

// Baseline JPEG at kJpegQuality; empty on failure.
std::vector<std::uint8_t> encodeJpeg(const QImage& image);

// True when `bytes` are a JPEG that decodes.
bool isDecodableJpeg(const std::vector<std::uint8_t>& bytes);

} // namespace norvel::bookmake
