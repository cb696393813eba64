#pragma once
// Draws one spread of the demo textbook at twice the canvas size and keeps,
// for every printed sentence, the rectangle that its own text layout covered,
// converted to canvas pixels: the hotspot that points at that sentence.

#include "content/hotspot_rect.h"
#include "tools/demobook/book_text.h"

#include <QImage>
#include <QString>
#include <vector>

namespace norvel::demo {

inline constexpr int kSpreadWidth = 1804;  // 2 x 902
inline constexpr int kSpreadHeight = 1140; // 2 x 570

struct PrintedSentence {
    QString text;
    HotspotRect rect; // canvas pixels
};

struct PaintedSpread {
    QImage picture;
    std::vector<PrintedSentence> sentences;
};

PaintedSpread paintSpread(const SpreadText& text);

// A scene for a unit's animation: title and picture, size as given.
QImage paintUnitScene(int unit, int width, int height);

} // namespace norvel::demo
