// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/page_painter.h"

#include "tools/artwork/paint_util.h"
#include "tools/demobook/backdrop.h"
#include "tools/demobook/props.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>
#include <memory>

namespace norvel::demo {

namespace {

constexpr int kMargin = 60;
// The badge column lies left of the text, a good gap away from it.
constexpr int kBadgeLeft = 44;
constexpr int kTextLeft = 196;
constexpr int kTextWidth = kPageWidth - kTextLeft - kMargin;
constexpr int kContentTop = 60;
constexpr int kContentBottom = 1000; // the page number sits below
// The font's own line height leaves room above the capitals; sentences need
// little more, and the lines of one sentence stand closer than that.
constexpr int kSentenceGap = 14;
constexpr qreal kLineAdvance = 1.3 * kTextPixels;
constexpr int kBlockGap = 44;
constexpr qreal kBadgeRadius = 34;
constexpr qreal kPageNumberRadius = 44;
const QColor kInk(36, 36, 52);

enum class Marker { None, Number, Bullet };

Marker markerOf(int page) {
    // A few pages number their sentences, a few bullet them; the rest print them plain.
    switch (page % 4) {
    case 0:
        return Marker::Number;
    case 2:
        return page % 3 == 0 ? Marker::Bullet : Marker::None;
    default:
        return Marker::None;
    }
}

QRect enclosing(const QRectF& r) {
    return QRect(
        QPoint(static_cast<int>(std::floor(r.left())), static_cast<int>(std::floor(r.top()))),
        QPoint(static_cast<int>(std::ceil(r.right())) - 1,
               static_cast<int>(std::ceil(r.bottom())) - 1));
}

struct Laid {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
};

QFont printFont() {
    QFont font = art::latinFont(kTextPixels, false);
    // Wide gaps between words, as in a first reader: a child (and a reader
    // of the page) sees where each word ends.
    font.setWordSpacing(kTextPixels * 0.18);
    return font;
}

// How far the font's tall letters reach above the baseline and its letters
// with tails below it.
struct LetterReach {
    qreal above = 0;
    qreal below = 0;
};

LetterReach letterReach() {
    const QFontMetricsF metrics(printFont());
    return {-metrics.tightBoundingRect(QStringLiteral("HbdfhklT")).top(),
            metrics.tightBoundingRect(QStringLiteral("gjpqy,")).bottom()};
}

Laid laySentence(const QString& text) {
    Laid laid{std::make_unique<QTextLayout>(text, printFont()), 0};
    laid.layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = laid.layout->createLine(); line.isValid();
         line = laid.layout->createLine()) {
        line.setLineWidth(kTextWidth);
        line.setPosition(QPointF(0, y));
        laid.height = y + line.height();
        y += kLineAdvance;
    }
    laid.layout->endLayout();
    return laid;
}

// The box of the pixels a layout inks at `origin`, found by drawing it alone.
QRect inkOf(const QTextLayout& layout, QPointF origin, const QRect& around) {
    QImage mask(around.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    layout.draw(&p, origin - QPointF(around.topLeft()));
    p.end();
    int left = mask.width(), top = mask.height(), right = -1, bottom = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            if (qAlpha(row[x]) >= 64) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect()
                     : QRect(QPoint(left, top), QPoint(right, bottom)).translated(around.topLeft());
}

void drawBadge(QPainter& p, QPointF centre, int number, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, kBadgeRadius, kBadgeRadius);
    p.setPen(Qt::white);
    p.setFont(art::latinFont(kTextPixels, true));
    p.drawText(QRectF(centre.x() - kBadgeRadius, centre.y() - kBadgeRadius - 2, 2 * kBadgeRadius,
                      2 * kBadgeRadius),
               Qt::AlignCenter, QString::number(number));
}

void drawBullet(QPainter& p, QPointF centre, const QColor& colour) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 12 : 27;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        star << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.setPen(QPen(colour.darker(130), 2));
    p.setBrush(colour);
    p.drawPolygon(star);
}

QRect printSentences(QPainter& p, PaintedPage& page, const QStringList& sentences, qreal top,
                     Marker marker, const QColor& colour) {
    QRect block;
    int number = 1;
    for (const QString& text : sentences) {
        Laid laid = laySentence(text);
        const QPointF origin(kTextLeft, top);
        const QRect line = enclosing(QRectF(origin, QSizeF(kTextWidth, laid.height)));
        const QRect ink = inkOf(*laid.layout, origin, line.adjusted(-8, -8, 8, 8));
        // The sentence's letter box: its ink from side to side, and from the top
        // of the tall letters on its first line to the tails on its last, whether
        // or not its own letters reach them.
        const QTextLayout& l = *laid.layout;
        const LetterReach reach = letterReach();
        const qreal baseline = origin.y() + l.lineAt(0).y() + l.lineAt(0).ascent();
        const QTextLine last = l.lineAt(l.lineCount() - 1);
        const qreal lastBaseline = origin.y() + last.y() + last.ascent();
        const QRect letters =
            enclosing(QRectF(QPointF(ink.left(), baseline - reach.above),
                             QPointF(ink.right() + 1, lastBaseline + reach.below)))
                .united(ink);
        p.setPen(kInk);
        laid.layout->draw(&p, origin);
        // Glyphs may overhang their layout box by a pixel; the line box holds them all.
        page.sentences.push_back({text, letters, ink, line.united(letters)});
        // The marker stands beside the first line, centred on its letters.
        const QPointF at(kBadgeLeft + kBadgeRadius, baseline - reach.above / 2);
        if (marker == Marker::Number) {
            drawBadge(p, at, number, colour);
            const QPointF corner(kBadgeRadius + 1, kBadgeRadius + 1);
            page.marks.push_back({MarkKind::Badge, enclosing(QRectF(at - corner, at + corner))});
        } else if (marker == Marker::Bullet) {
            drawBullet(p, at, colour);
            page.marks.push_back(
                {MarkKind::Bullet, enclosing(QRectF(at - QPointF(29, 29), QSizeF(58, 58)))});
        }
        ++number;
        block = block.united(line);
        top += laid.height + kSentenceGap;
    }
    return block;
}

qreal textHeight(const QStringList& sentences) {
    qreal h = 0;
    for (const QString& text : sentences) {
        h += laySentence(text).height + kSentenceGap;
    }
    return h - kSentenceGap;
}

// The unit's colour runs down the page's outer edge, far from the print.
void drawEdgeStripe(QPainter& p, PaintedPage& page, const QColor& colour) {
    const bool left = page.page % 2 == 0;
    const QRectF stripe(left ? 14 : kPageWidth - 14 - 20, 40, 20, kPageHeight - 80);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(stripe, 10, 10);
    page.marks.push_back({MarkKind::Stripe, enclosing(stripe)});
}

void drawPageNumber(QPainter& p, PaintedPage& page, const QColor& colour) {
    const bool left = page.page % 2 == 0;
    const qreal r = kPageNumberRadius;
    const QPointF centre(left ? kMargin + r : kPageWidth - kMargin - r, kPageHeight - 30 - r);
    p.setPen(QPen(colour, 4));
    p.setBrush(QColor(255, 253, 246));
    p.drawEllipse(centre, r, r);
    p.setPen(colour.darker(130));
    p.setFont(art::latinFont(kTextPixels, true));
    p.drawText(QRectF(centre.x() - r, centre.y() - r - 2, 2 * r, 2 * r), Qt::AlignCenter,
               QString::number(page.page));
    const QPointF corner(r + 3, r + 3);
    page.marks.push_back(
        {MarkKind::PageNumber, enclosing(QRectF(centre - corner, centre + corner))});
}

void drawPaper(QPainter& p, int page) {
    p.fillRect(QRect(0, 0, kPageWidth, kPageHeight), QColor(255, 253, 246));
    // The fold's shadow along the inner edge.
    const bool left = page % 2 == 0;
    QLinearGradient fold(left ? kPageWidth : 0, 0, left ? kPageWidth - 40 : 40, 0);
    fold.setColorAt(0, QColor(200, 190, 170, 150));
    fold.setColorAt(1, QColor(255, 253, 246, 0));
    p.fillRect(QRect(left ? kPageWidth - 40 : 0, 0, 40, kPageHeight), fold);
}

} // namespace

QString nameOf(MarkKind kind) {
    switch (kind) {
    case MarkKind::Stripe:
        return QStringLiteral("stripe");
    case MarkKind::Badge:
        return QStringLiteral("badge");
    case MarkKind::Bullet:
        return QStringLiteral("bullet");
    case MarkKind::PageNumber:
        return QStringLiteral("page number");
    case MarkKind::Picture:
        return QStringLiteral("picture");
    }
    return QString();
}

QColor unitColour(int unit) {
    static const QColor colours[] = {
        QColor(220, 70, 60), QColor(245, 140, 30), QColor(50, 130, 220), QColor(140, 80, 200),
        QColor(70, 160, 70), QColor(230, 90, 150), QColor(30, 160, 160),
    };
    return colours[unit];
}

PaintedPage paintPage(int number, const PageContent& content) {
    PaintedPage page;
    page.page = number;
    page.picture = QImage(kPageWidth, kPageHeight, QImage::Format_RGB32);
    QPainter p(&page.picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawPaper(p, number);
    const QColor colour = unitColour(unitOfPage(number));
    drawEdgeStripe(p, page, colour);

    const qreal text = textHeight(content.sentences);
    const qreal pictureHeight = kContentBottom - kContentTop - text - kBlockGap;
    const bool pictureFirst = number % 4 < 2;
    const qreal pictureTop = pictureFirst ? kContentTop : kContentTop + text + kBlockGap;
    const qreal textTop = pictureFirst ? kContentTop + pictureHeight + kBlockGap : kContentTop;
    const QRectF frame(kMargin, pictureTop, kPageWidth - 2 * kMargin, pictureHeight);
    drawBackdrop(p, frame, content.scene.backdrop);
    page.props = layoutScene(frame.adjusted(6, 6, -6, -6), content.scene);
    for (const PlacedProp& placed : page.props) {
        drawProp(p, placed);
    }
    page.marks.push_back({MarkKind::Picture, enclosing(frame.adjusted(-2, -2, 2, 2))});

    printSentences(p, page, content.sentences, textTop, markerOf(number), colour);
    drawPageNumber(p, page, colour);
    p.end();
    return page;
}

} // namespace norvel::demo
