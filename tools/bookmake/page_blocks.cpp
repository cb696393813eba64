// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/page_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace norvel::bookmake {
namespace {

// An inside must hold a line of print with room around it, and a frame
// around most of the page is the page's border, not a block.
constexpr int kMinWidth = 120;
constexpr int kMinHeight = 50;
constexpr int kMaxShareOfArea = 3; // at most a third of the area
// The ink of a short word, in pixels.
constexpr long kMinInk = 150;

// A tail is a wedge at least this many text heights long whose rows are
// narrower than a quarter of the text.
constexpr double kTailLength = 2.0;
constexpr int kTailNarrowness = 4;

} // namespace

// Labels each connected region of light pixels and keeps those that are enclosed, large enough and
// have ink within. `gray` needs one byte per pixel, as scan lines are indexed by x. The search
// runs in image coordinates; `origin` is added only to what is returned.
std::vector<FramedBlock> findFramedBlocks(const QImage& gray, QPoint origin, int dark) {
    const int w = gray.width(), h = gray.height();
    std::vector<int> label(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
    std::vector<FramedBlock> blocks;
    std::vector<int> stack;
    int next = 0;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const std::size_t at0 = static_cast<std::size_t>(y0) * w + x0;
            if (label[at0] >= 0 || gray.constScanLine(y0)[x0] < dark)
                continue;
            // One light region, filled four ways.
            const int id = next++;
            int left = x0, right = x0, top = y0, bottom = y0;
            long size = 0;
            bool open = false;
            // An explicit stack, since a region can hold far more pixels than recursion could
            // bear. A pixel is labelled when pushed, not when popped, so it enters the stack only
            // once.
            stack.assign(1, static_cast<int>(at0));
            label[at0] = id;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int x = at % w, y = at / w;
                ++size;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                // A region that touches the image's edge isn't closed in by a frame; it is still
                // filled to the end so that its pixels aren't visited again.
                open = open || x == 0 || y == 0 || x == w - 1 || y == h - 1;
                const int nx[4] = {x - 1, x + 1, x, x};
                const int ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h)
                        continue;
                    const std::size_t n = static_cast<std::size_t>(ny[k]) * w + nx[k];
                    if (label[n] < 0 && gray.constScanLine(ny[k])[nx[k]] >= dark) {
                        label[n] = id;
                        stack.push_back(static_cast<int>(n));
                    }
                }
            }
            // `size` counts light pixels only, not the print inside. In an image of 1000 by 900, a
            // region of more than 300000 pixels is dropped.
            if (open || right - left + 1 < kMinWidth || bottom - top + 1 < kMinHeight ||
                size * kMaxShareOfArea > static_cast<long>(w) * h)
                continue;
            FramedBlock block;
            block.box = {left + origin.x(), top + origin.y(), right + 1 + origin.x(),
                         bottom + 1 + origin.y()};
            long ink = 0;
            for (int y = top; y <= bottom; ++y) {
                int first = right + 1, last = left - 1;
                for (int x = left; x <= right; ++x)
                    if (label[static_cast<std::size_t>(y) * w + x] == id) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
                // Entry i belongs to the row box.top + i, and its end is one past the last pixel;
                // findTail relies on both.
                block.rows.push_back(first <= last
                                         ? std::pair{first + origin.x(), last + 1 + origin.x()}
                                         : std::pair{0, 0});
                // Letters are dark and so never carry the region's label. Counting between the
                // row's outermost light pixels finds them while leaving out the frame on either
                // side.
                for (int x = first; x <= last; ++x)
                    ink += gray.constScanLine(y)[x] < dark ? 1 : 0;
            }
            // An inside without ink (a drawing's closed shape) holds no print.
            if (ink >= kMinInk)
                blocks.push_back(std::move(block));
        }
    return blocks;
}

// Looks for narrow rows above and below the text and takes as tip the row end farthest from the
// text's centre. `text` must be in the same coordinates as the block's box.
void findTail(FramedBlock& block, const PixelBox& text) {
    block.tailTold = false;
    if (text.empty())
        return;
    const double cx = (text.left + text.right) / 2.0, cy = (text.top + text.bottom) / 2.0;
    int narrow = 0;
    double farthest = -1;
    for (std::size_t i = 0; i < block.rows.size(); ++i) {
        const auto [first, last] = block.rows[i];
        const int y = block.box.top + static_cast<int>(i);
        // For a text 200 wide, a row of 49 pixels counts as narrow and one of 50 doesn't.
        if (last <= first || (y >= text.top && y < text.bottom) ||
            (last - first) * kTailNarrowness >= text.width())
            continue;
        ++narrow;
        for (int x : {first, last - 1}) {
            const double d = std::hypot(x - cx, y - cy);
            if (d > farthest) {
                farthest = d;
                // Set even when too few narrow rows turn up, so the tip means something only if
                // tailTold is true.
                block.tip = QPoint(x, y);
            }
        }
    }
    // Narrow rows above and below are counted together: a text 30 high needs 60 of them.
    block.tailTold = narrow >= kTailLength * text.height();
}

// Without a tail the answer is the text's centre; otherwise it is the tip, or the tail's line
// carried on down to the row `level`.
QPoint speakerPoint(const FramedBlock& block, const PixelBox& text, int level) {
    const QPoint centre((text.left + text.right) / 2, (text.top + text.bottom) / 2);
    if (!block.tailTold)
        return centre;
    const QPoint tip = block.tip;
    // The line is prolonged only downwards. This test also keeps the divisor below at 2 or more.
    if (tip.y() <= centre.y() + 1 || level <= tip.y())
        return tip;
    // With the centre at (100, 100), the tip at (120, 150) and level 200, x is 100 + 20 * 100 / 50
    // = 140, giving (140, 200).
    const double x = centre.x() + double(tip.x() - centre.x()) * (level - centre.y()) /
                                      double(tip.y() - centre.y());
    return QPoint(static_cast<int>(std::lround(x)), level);
}

} // namespace norvel::bookmake
