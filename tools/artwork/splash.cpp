// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/artwork/layout.h"
#include "tools/artwork/paint_util.h"
#include "tools/artwork/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace norvel::art {

namespace {

// The paths are written for an 800 by 441 picture, so a change of kSplashWidth or kSplashHeight
// has to be carried into them. The front hill is filled second and overlaps the lower part of the
// back one.
void drawHills(QPainter& p) {
    QPainterPath back;
    back.moveTo(0, 320);
    back.cubicTo(180, 250, 330, 300, 480, 290);
    back.cubicTo(620, 280, 720, 240, 800, 270);
    back.lineTo(800, 441);
    back.lineTo(0, 441);
    back.closeSubpath();
    p.fillPath(back, QColor(140, 200, 90));
    QPainterPath front;
    front.moveTo(0, 370);
    front.cubicTo(200, 330, 420, 390, 560, 360);
    front.cubicTo(660, 340, 740, 350, 800, 360);
    front.lineTo(800, 441);
    front.lineTo(0, 441);
    front.closeSubpath();
    p.fillPath(front, QColor(96, 170, 64));
}

// Everything is placed relative to foot, the middle of the trunk's base. The trunk is drawn first
// so that the crown, which reaches down to 74 above foot, hides the trunk's top at 90.
void drawTree(QPainter& p, QPointF foot) {
    p.fillRect(QRectF(foot.x() - 9, foot.y() - 90, 18, 92), QColor(120, 74, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 60));
    p.drawEllipse(foot + QPointF(0, -130), 62, 56);
    p.setBrush(QColor(80, 176, 72));
    p.drawEllipse(foot + QPointF(-30, -110), 38, 34);
    p.drawEllipse(foot + QPointF(28, -150), 36, 30);
    p.setBrush(QColor(230, 60, 50));
    const QPointF apples[] = {{-30, -140}, {20, -115}, {35, -160}, {-5, -170}};
    for (const QPointF& a : apples) {
        p.drawEllipse(foot + a, 7, 7);
    }
}

void drawBook(QPainter& p, QRectF box) {
    const QPointF spine(box.center().x(), box.top() + 10);
    QPainterPath left;
    left.moveTo(spine);
    left.cubicTo(spine + QPointF(-60, -18), box.topLeft() + QPointF(40, -6), box.topLeft());
    left.lineTo(box.bottomLeft());
    left.cubicTo(box.bottomLeft() + QPointF(60, -14), QPointF(spine.x() - 40, box.bottom() - 10),
                 QPointF(spine.x(), box.bottom()));
    left.closeSubpath();
    // Mirrors the left page about the spine. The scale acts before the translation, so x becomes 2
    // * centre - x: in a box from 300 to 500, the corner at 300 lands on 500, while heights stay
    // the same.
    const QPainterPath right =
        QTransform().translate(box.center().x() * 2, 0).scale(-1, 1).map(left);
    p.setPen(QPen(QColor(150, 90, 40), 3));
    p.setBrush(QColor(220, 70, 50));
    // The cover goes under the pages, so it shows only where it sticks out, 10 pixels at the sides
    // and 16 at the bottom.
    p.drawRoundedRect(box.adjusted(-10, 6, 10, 16), 8, 8);
    p.setPen(QPen(QColor(190, 170, 140), 1.5));
    p.setBrush(QColor(255, 252, 240));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(170, 190, 220), 2));
    // Lines of print drop 4 pixels towards the spine to follow the pages and stop 18 short of it.
    // With the box's top at 290 they start at heights 318 to 382, above its bottom at 400.
    for (int i = 0; i < 5; ++i) {
        const qreal y = box.top() + 28 + i * 16;
        p.drawLine(QPointF(box.left() + 20, y), QPointF(spine.x() - 18, y + 4));
        p.drawLine(QPointF(spine.x() + 18, y + 4), QPointF(box.right() - 20, y));
    }
}

// Leaves its pen and brush set on the painter, as the tree and the book do; that works because
// each helper sets its own before drawing.
void drawBlock(QPainter& p, QPointF at, qreal size, const QColor& colour, const QString& letter) {
    const QRectF face(at, QSizeF(size, size));
    p.setPen(QPen(colour.darker(150), 2));
    p.setBrush(colour);
    p.drawRoundedRect(face, 6, 6);
    p.setBrush(colour.lighter(130));
    p.drawRoundedRect(face.adjusted(6, 6, -6, -6), 4, 4);
    drawOutlinedText(p, face, letter, latinFont(static_cast<int>(size * 0.6), true), Qt::white,
                     colour.darker(170), 3);
}

} // namespace

QImage paintSplash() {
    QImage image(kSplashWidth, kSplashHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, kSplashHeight);
    sky.setColorAt(0, QColor(110, 190, 245));
    // Below the last stop the gradient keeps its colour, so the sky is even from about row 309
    // down.
    sky.setColorAt(0.7, QColor(200, 235, 255));
    // A new QImage holds undefined pixels, so the sky has to cover the whole picture before
    // anything else.
    p.fillRect(image.rect(), sky);
    // Painted from back to front: whatever comes later covers what is already there, and the
    // titles end up on top.
    drawSun(p, QPointF(700, 80), 42, true);
    drawCloud(p, QPointF(150, 70), 150);
    drawCloud(p, QPointF(520, 110), 110);
    drawHills(p);
    drawTree(p, QPointF(95, 400));
    drawBook(p, QRectF(300, 290, 200, 110));
    drawBlock(p, QPointF(600, 350), 52, QColor(240, 90, 70), QStringLiteral("A"));
    drawBlock(p, QPointF(656, 360), 46, QColor(60, 150, 230), QStringLiteral("B"));
    drawBlock(p, QPointF(625, 300), 46, QColor(250, 190, 40), QStringLiteral("C"));

    drawOutlinedText(p, QRectF(0, 120, kSplashWidth, 110), QStringLiteral("Mivora"),
                     latinFont(104, true), QColor(255, 250, 235), QColor(230, 110, 30), 10);
    drawOutlinedText(p, QRectF(0, 228, kSplashWidth, 40), QString::fromUtf8("小学英语点读课本"),
                     chineseFont(30, true), QColor(60, 90, 160), QColor(255, 255, 255), 5);
    p.end();
    return image;
}

} // namespace norvel::art
