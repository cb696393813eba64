// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/artwork/board.h"

#include "tools/artwork/layout.h"
#include "tools/artwork/paint_util.h"
#include "tools/artwork/wood.h"

#include <QPainter>
#include <QPainterPath>

namespace norvel::art {

namespace {

// Paints the board in two stages. paintBoardBase lays down the wood, the border and the fixed
// decorations; paintBoard then copies that picture and adds the signs in one look. Later painting
// covers earlier painting, so the order of the calls is part of the design. The helpers share
// nothing but the painter, and those that change its hints or clip save and restore it.
const QColor kInk(84, 44, 16);

void drawFrame(QPainter& p) {
    // A darker wooden frame, recessed, around the page canvas.
    drawWoodPlate(p, QRect(118, 92, 926, 594), 4401, 8, QPointF(3, 4), QColor(40, 20, 6, 110),
                  QPen(QColor(230, 190, 130, 160), 2));

    // The recess the canvas covers, with a shadow falling from its top left.
    const QRect recess = kCanvasRect.adjusted(-4, -4, 4, 4);
    p.fillRect(recess, QColor(34, 20, 10));
    p.fillRect(QRect(recess.left(), recess.top(), recess.width(), 3), QColor(12, 6, 2));
    p.fillRect(QRect(recess.left(), recess.top(), 3, recess.height()), QColor(12, 6, 2));
    // QRect::bottom() is the last row inside the rectangle, so starting at bottom() - 1 gives a
    // strip exactly 2 px high. The same holds for right() below.
    p.fillRect(QRect(recess.left(), recess.bottom() - 1, recess.width(), 2), QColor(150, 100, 60));
    p.fillRect(QRect(recess.right() - 1, recess.top(), 2, recess.height()), QColor(150, 100, 60));
    // The recess shows as a ring 4 px wide around this area. The edge strips, 3 and 2 px thick,
    // lie wholly within that ring.
    p.fillRect(kCanvasRect, QColor(245, 238, 222));
}

void drawTitle(QPainter& p) {
    // The band ends at y 86, just above the frame plate, which starts at 92.
    const QRectF band(130, 10, 902, 76);
    QFont font = latinFont(54, true);
    drawEngravedText(p, band, QStringLiteral("Mivora"), font, QColor(92, 46, 14));
    drawEngravedText(p, QRectF(760, 38, 270, 40), QString::fromUtf8("小学英语 · 点读课本"),
                     chineseFont(20, false), QColor(104, 56, 22));
    drawSun(p, QPointF(62, 86), 26, true);
    drawCloud(p, QPointF(64, 176), 78);
}

void drawSignpost(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The post: a round pole with a cap, standing in grass.
    const QRectF pole(38, 388, 14, 320);
    QLinearGradient poleShade(pole.topLeft(), pole.topRight());
    poleShade.setColorAt(0, QColor(92, 54, 24));
    poleShade.setColorAt(0.45, QColor(168, 112, 60));
    poleShade.setColorAt(1, QColor(70, 40, 18));
    p.fillRect(pole, poleShade);
    p.setBrush(QColor(200, 70, 40));
    p.setPen(QPen(QColor(110, 36, 18), 1.5));
    p.drawEllipse(QPointF(45, 386), 11, 11);
    p.setBrush(QColor(255, 255, 255, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(41, 382), 3.5, 3.5);

    // Grass and two flowers at the foot of the post.
    p.setPen(Qt::NoPen);
    QPainterPath grass;
    grass.moveTo(0, 723);
    for (int i = 0; i <= 24; ++i) {
        const qreal x = i * 5.0;
        // Even steps are the valleys at y 712 and odd steps the blade tips, between 690 and 702.
        // For i = 3, 21 % 13 = 8 gives 698. The formula looks irregular but paints the same grass
        // on every run.
        grass.lineTo(x, i % 2 ? 690 + (i * 7) % 13 : 712);
    }
    grass.lineTo(120, 723);
    grass.closeSubpath();
    p.setBrush(QColor(80, 150, 50));
    p.drawPath(grass);
    const QPointF flowers[] = {QPointF(88, 683), QPointF(16, 690)};
    const QColor petals[] = {QColor(250, 90, 120), QColor(255, 210, 60)};
    for (int f = 0; f < 2; ++f) {
        p.setPen(QPen(QColor(60, 120, 40), 2));
        p.drawLine(flowers[f], flowers[f] + QPointF(0, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(petals[f]);
        for (int k = 0; k < 5; ++k) {
            // The offset is rotated about the origin before the flower's centre is added, which
            // sets the five petals evenly around that centre, the first one straight above it.
            const QTransform turn = QTransform().rotate(72.0 * k);
            p.drawEllipse(flowers[f] + turn.map(QPointF(0, -5)), 4, 4);
        }
        // Drawn after the petals, so that it covers the middle where they meet.
        p.setBrush(QColor(255, 240, 180));
        p.drawEllipse(flowers[f], 3, 3);
    }
    p.restore();
}

void drawBottomBar(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    drawWoodPlate(p, QRect(572, 671, 378, 46), 4403, 9, QPointF(2, 3), QColor(30, 14, 4, 120),
                  QPen(QColor(220, 170, 110, 170), 1.5));

    // The page box's frame: a cream field with an inset border.
    const QRectF field = QRectF(kPageBoxRect).adjusted(-3, -3, 3, 3);
    p.setPen(QPen(QColor(40, 20, 6), 2));
    p.setBrush(QColor(252, 246, 230));
    p.drawRoundedRect(field, 4, 4);
    p.setPen(QPen(QColor(200, 180, 150), 1));
    p.drawLine(field.bottomLeft() + QPointF(3, -1.5), field.bottomRight() + QPointF(-3, -1.5));
    drawEngravedText(p, QRectF(580, 677, 76, 33), QString::fromUtf8("页码"), chineseFont(20, true),
                     QColor(250, 226, 180));
    p.restore();
}

// The point is half the box height deep, so its edges slope at 45 degrees: a box 34 high has a 17
// px point. The box must be wider than that, or an arrow's outline would fold over itself.
QPainterPath signShape(const BoardSign& sign, QRectF box) {
    QPainterPath path;
    const qreal tip = box.height() / 2;
    switch (sign.shape) {
    case BoardSign::ArrowLeft:
        path.moveTo(box.left(), box.center().y());
        path.lineTo(box.left() + tip, box.top());
        path.lineTo(box.right(), box.top());
        path.lineTo(box.right(), box.bottom());
        path.lineTo(box.left() + tip, box.bottom());
        path.closeSubpath();
        break;
    case BoardSign::ArrowRight:
        path.moveTo(box.left(), box.top());
        path.lineTo(box.right() - tip, box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.right() - tip, box.bottom());
        path.lineTo(box.left(), box.bottom());
        path.closeSubpath();
        break;
    case BoardSign::Plank:
        path.addRoundedRect(box, 6, 6);
        break;
    }
    return path;
}

void drawSign(QPainter& p, const BoardSign& sign, int index, SignLook look) {
    const QRect rect = sign.rect;
    p.save();
    // Keeps the shadow and the edge strokes inside the sign's own rectangle, so that changing the
    // look cannot alter the board around it.
    p.setClipRect(rect);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const bool pressed = look == SignLook::Pressed;
    const QPointF shift = pressed ? QPointF(1, 1) : QPointF(0, 0);
    // The right and bottom margins are 2 px larger than the left and top ones, which leaves room
    // for the shadow. On a sign 82 wide the box runs from 1.5 to 78.5 and its shadow to 80.5;
    // pressed, the box runs from 2.5 to 79.5.
    const QRectF box = QRectF(rect).adjusted(1.5, 1.5, -3.5, -3.5).translated(shift);
    const QPainterPath shape = signShape(sign, box);

    if (!pressed) {
        p.fillPath(shape.translated(2, 2), QColor(30, 14, 4, 120));
    }
    // The arguments depend on the sign and not on the look, so the wood is requested identically
    // for all three looks.
    const QImage wood =
        paintWood(rect.size(), 5100 + static_cast<std::uint32_t>(index), kSignWood, 0);
    // The clip to the outline is needed only for the wood and its tint. It is undone before the
    // edge is stroked, because it would cut off the outer half of that line.
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.drawImage(rect.topLeft(), wood);
    if (look == SignLook::Hover) {
        QLinearGradient glow(box.topLeft(), box.bottomLeft());
        glow.setColorAt(0, QColor(255, 250, 200, 150));
        glow.setColorAt(1, QColor(255, 210, 90, 90));
        p.fillRect(box, glow);
    } else if (pressed) {
        p.fillRect(box, QColor(70, 36, 6, 90));
        // The top and left edges fall into shadow when the sign is pushed in.
        p.strokePath(shape.translated(1.5, 1.5), QPen(QColor(40, 20, 4, 120), 3));
    }
    p.restore();

    const QColor edge = look == SignLook::Hover ? QColor(230, 120, 10) : QColor(96, 52, 18);
    p.strokePath(shape, QPen(edge, look == SignLook::Hover ? 2.0 : 1.5));

    QRectF textBox = box;
    if (sign.shape == BoardSign::ArrowLeft) {
        // Moves the text area away from the point, so that the label is centred on the body of the
        // arrow. A box 34 high gives up 11.9 px.
        textBox.setLeft(box.left() + box.height() * 0.35);
    } else if (sign.shape == BoardSign::ArrowRight) {
        textBox.setRight(box.right() - box.height() * 0.35);
    }
    const QString label = QString::fromUtf8(sign.label);
    QFont font = chineseFont(20, true);
    // The size is fitted to the text area less 10 px in width and 8 in height, and replaces the
    // one chineseFont() was given.
    font.setPixelSize(fittingPixelSize(font, label, textBox.size() - QSizeF(10, 8), 22));
    const QColor ink = look == SignLook::Hover ? QColor(176, 48, 8) : kInk;
    drawEngravedText(p, textBox, label, font, ink);
    p.restore();
}

} // namespace

QImage paintBoardBase() {
    QImage board = paintWood(QSize(kBoardWidth, kBoardHeight), 137, kBoardWood, 92);
    QPainter p(&board);
    // A bevelled outer edge, so that the borderless window reads as a board.
    p.setPen(QPen(QColor(70, 38, 14), 4));
    p.drawRect(QRect(1, 1, kBoardWidth - 3, kBoardHeight - 3));
    p.setPen(QPen(QColor(230, 186, 128, 150), 2));
    // The stroke is centred on the outline, so the dark line reaches about 3 px in and this one
    // covers about 4 to 6, without overlapping it.
    p.drawRect(QRect(5, 5, kBoardWidth - 11, kBoardHeight - 11));
    // The frame has to come before the bottom bar: its plate reaches down to y 686 and the bar's
    // begins at 671, so the bar lies on top where they meet.
    drawFrame(p);
    drawTitle(p);
    drawSignpost(p);
    drawBottomBar(p);
    p.end();
    return board;
}

// Works on a deep copy and leaves the base untouched, so one base can serve every look.
QImage paintBoard(const QImage& base, SignLook look) {
    QImage board = base.copy();
    QPainter p(&board);
    // kBoardSigns must hold at least six entries. The index also selects each sign's wood, so
    // reordering the table changes the grain.
    for (int i = 0; i < 6; ++i) {
        drawSign(p, kBoardSigns[i], i, look);
    }
    // Ends painting before the image is handed back, since the painter would otherwise still be
    // active on it at the return.
    p.end();
    return board;
}

} // namespace norvel::art
