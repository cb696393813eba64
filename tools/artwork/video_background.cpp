// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/artwork/layout.h"
#include "tools/artwork/noise.h"
#include "tools/artwork/paint_util.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/wood.h"

#include <QPainter>
#include <QPainterPath>

namespace norvel::art {

namespace {

// The column's left edge: a little left of the buttons at kButtonColumnLeft.
constexpr int kColumnLeft = 712;

// The picture covers the middle of the wooden plate and leaves its rim as a frame. The rim is only
// 6 pixels at the bottom, ending at 516, because the slider's plate begins at 517.
void drawScreen(QPainter& p) {
    drawWoodPlate(p, kVideoArea.adjusted(-10, -10, 10, 6), 1531, 8, QPointF(3, 4),
                  QColor(30, 14, 4, 120), QPen(QColor(230, 190, 130, 160), 2));

    // The picture shown until a unit plays: a night stage with a play sign.
    QLinearGradient night(kVideoArea.topLeft(), kVideoArea.bottomLeft());
    night.setColorAt(0, QColor(24, 36, 84));
    night.setColorAt(1, QColor(70, 50, 120));
    p.fillRect(kVideoArea, night);
    // One fixed sequence feeds all the stars, so an extra draw inside the loop would move the
    // stars after it.
    Random stars(153);
    p.setPen(Qt::NoPen);
    // Stars keep to the upper 60 percent of the area, 285 of its 475 pixels, clear of the hill.
    for (int i = 0; i < 70; ++i) {
        const QPointF at(kVideoArea.left() + stars.range(8, kVideoArea.width() - 8),
                         kVideoArea.top() + stars.range(8, kVideoArea.height() * 0.6));
        const qreal r = stars.range(0.8, 2.2);
        p.setBrush(QColor(255, 250, 210, static_cast<int>(stars.range(120, 255))));
        p.drawEllipse(at, r, r);
    }
    QPainterPath stage;
    // QRect's right() and bottom() name the last pixel inside, here 701 and 509, so 1 is added to
    // reach the real edges at 702 and 510.
    stage.moveTo(kVideoArea.left(), kVideoArea.bottom() + 1);
    stage.cubicTo(kVideoArea.left() + 200, kVideoArea.bottom() - 90, kVideoArea.right() - 200,
                  kVideoArea.bottom() - 90, kVideoArea.right() + 1, kVideoArea.bottom() + 1);
    stage.closeSubpath();
    p.fillPath(stage, QColor(70, 140, 70));

    // Raised 10 pixels above the middle to make room for the title: the disc's ring ends near 322
    // and the title's box starts at 332.
    const QPointF centre(kVideoArea.center().x(), kVideoArea.center().y() - 10);
    p.setPen(QPen(QColor(255, 255, 255, 220), 5));
    p.setBrush(QColor(255, 140, 30, 200));
    p.drawEllipse(centre, 58, 58);
    QPainterPath play;
    play.moveTo(centre + QPointF(-18, -28));
    play.lineTo(centre + QPointF(30, 0));
    play.lineTo(centre + QPointF(-18, 28));
    play.closeSubpath();
    p.fillPath(play, Qt::white);
    drawOutlinedText(p, QRectF(kVideoArea.left(), centre.y() + 70, kVideoArea.width(), 50),
                     QStringLiteral("Mivora"), latinFont(40, true), QColor(255, 250, 235),
                     QColor(230, 110, 30), 6);
    // The adjustment takes the height from 475 to 3, leaving a thin shadow under the frame's upper
    // edge.
    p.fillRect(kVideoArea.adjusted(0, 0, 0, -kVideoArea.height() + 3), QColor(0, 0, 0, 90));
}

void drawSliderPlate(QPainter& p) {
    const QRectF plate = QRectF(kVideoSlider).adjusted(-12, -4, 12, 4);
    p.setPen(QPen(QColor(230, 190, 130, 140), 1.5));
    // Has to stay equal to kSliderBackground in slider_icon.cpp, or the corners of the slider's
    // bar would stand out against the plate.
    p.setBrush(QColor(42, 28, 18));
    p.drawRoundedRect(plate, 10, 10);
}

void drawColumn(QPainter& p) {
    const QRect column(kColumnLeft, 0, kVideoBackgroundWidth - kColumnLeft, kVideoBackgroundHeight);
    QLinearGradient dark(column.topLeft(), column.bottomLeft());
    dark.setColorAt(0, QColor(34, 38, 48));
    dark.setColorAt(1, QColor(18, 20, 26));
    p.fillRect(column, dark);
    p.fillRect(QRect(kColumnLeft, 0, 3, kVideoBackgroundHeight), QColor(200, 150, 70));
    // The title is centred in what remains to the right of the 3-pixel gold strip.
    drawOutlinedText(p, QRectF(kColumnLeft + 3, 8, column.width() - 3, 36),
                     QString::fromUtf8("单元动画"), chineseFont(22, true), QColor(255, 214, 120),
                     QColor(20, 20, 26), 3);
    p.setPen(QPen(QColor(255, 214, 120, 90), 1));
    p.drawLine(kColumnLeft + 20, 425, kVideoBackgroundWidth - 20, 425);
}

} // namespace

// The wood fills the whole picture and the parts go on top. The column is opaque and hides the
// planks from kColumnLeft to the right edge, 188 pixels.
QImage paintVideoBackground() {
    QImage image =
        paintWood(QSize(kVideoBackgroundWidth, kVideoBackgroundHeight), 153, kBoardWood, 96);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawScreen(p);
    drawSliderPlate(p);
    drawEngravedText(p, QRectF(41, 548, 661, 36), QString::fromUtf8("双击画面全屏播放"),
                     chineseFont(18, false), QColor(84, 44, 16));
    drawColumn(p);
    p.end();
    return image;
}

} // namespace norvel::art
