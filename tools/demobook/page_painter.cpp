#include "tools/demobook/page_painter.h"

#include "tools/artwork/paint_util.h"
#include "tools/demobook/backdrop.h"
#include "tools/demobook/props.h"

#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>
#include <memory>

namespace norvel::demo {

namespace {

constexpr int kMargin = 60;
constexpr int kTextLeft = 150; // the badge column lies left of it
constexpr int kTextWidth = kPageWidth - kTextLeft - kMargin;
constexpr int kContentTop = 124;
constexpr int kContentBottom = 1000; // the page number sits below
constexpr int kSentenceGap = 34;
constexpr int kBlockGap = 44;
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
    return QRect(QPoint(static_cast<int>(std::floor(r.left())), static_cast<int>(std::floor(r.top()))),
                 QPoint(static_cast<int>(std::ceil(r.right())) - 1,
                        static_cast<int>(std::ceil(r.bottom())) - 1));
}

struct Laid {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
};

Laid laySentence(const QString& text) {
    Laid laid{std::make_unique<QTextLayout>(text, art::latinFont(kTextPixels, false)), 0};
    laid.layout->beginLayout();
    for (QTextLine line = laid.layout->createLine(); line.isValid();
         line = laid.layout->createLine()) {
        line.setLineWidth(kTextWidth);
        line.setPosition(QPointF(0, laid.height));
        laid.height += line.height();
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
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)).translated(around.topLeft());
}

void drawBadge(QPainter& p, QPointF centre, int number, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, 27, 27);
    p.setPen(Qt::white);
    p.setFont(art::latinFont(40, true));
    p.drawText(QRectF(centre.x() - 27, centre.y() - 28, 54, 54), Qt::AlignCenter,
               QString::number(number));
}

void drawBullet(QPainter& p, QPointF centre, const QColor& colour) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 9 : 20;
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
        p.setPen(kInk);
        laid.layout->draw(&p, origin);
        page.sentences.push_back({text, ink, line});
        // The marker stands beside the first line, centred on its letters.
        const QPointF at(kMargin + 38, top + laid.layout->lineAt(0).ascent() * 0.62);
        if (marker == Marker::Number) {
            drawBadge(p, at, number, colour);
            page.marks.push_back({MarkKind::Badge, enclosing(QRectF(at - QPointF(28, 28), QSizeF(56, 56)))});
        } else if (marker == Marker::Bullet) {
            drawBullet(p, at, colour);
            page.marks.push_back({MarkKind::Bullet, enclosing(QRectF(at - QPointF(22, 22), QSizeF(44, 44)))});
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

void drawRibbon(QPainter& p, PaintedPage& page, const QColor& colour) {
    const QRectF band(kMargin, 40, kPageWidth - 2 * kMargin, 50);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(band, 25, 25);
    p.setBrush(colour.lighter(140));
    for (int i = 0; i < 5; ++i) {
        p.drawEllipse(QPointF(band.left() + 40 + i * 60, band.center().y()), 10, 10);
    }
    page.marks.push_back({MarkKind::Ribbon, enclosing(band)});
}

void drawPageNumber(QPainter& p, PaintedPage& page, const QColor& colour) {
    const bool left = page.page % 2 == 0;
    const QPointF centre(left ? kMargin + 40 : kPageWidth - kMargin - 40, kPageHeight - 76);
    p.setPen(QPen(colour, 4));
    p.setBrush(QColor(255, 253, 246));
    p.drawEllipse(centre, 36, 36);
    p.setPen(colour.darker(130));
    p.setFont(art::latinFont(40, true));
    p.drawText(QRectF(centre.x() - 36, centre.y() - 37, 72, 72), Qt::AlignCenter,
               QString::number(page.page));
    page.marks.push_back({MarkKind::PageNumber, enclosing(QRectF(centre - QPointF(38, 38), QSizeF(76, 76)))});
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
    case MarkKind::Ribbon:
        return QStringLiteral("ribbon");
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

PaintedPage paintPage(int number, const PageSpec& spec) {
    PaintedPage page;
    page.page = number;
    page.picture = QImage(kPageWidth, kPageHeight, QImage::Format_RGB32);
    QPainter p(&page.picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawPaper(p, number);
    const QColor colour = unitColour(unitOfPage(number));
    drawRibbon(p, page, colour);

    const qreal text = textHeight(spec.sentences);
    const qreal pictureHeight = kContentBottom - kContentTop - text - kBlockGap;
    const bool pictureFirst = number % 4 < 2;
    const qreal pictureTop = pictureFirst ? kContentTop : kContentTop + text + kBlockGap;
    const qreal textTop = pictureFirst ? kContentTop + pictureHeight + kBlockGap : kContentTop;
    const QRectF frame(kMargin, pictureTop, kPageWidth - 2 * kMargin, pictureHeight);
    drawBackdrop(p, frame, spec.scene.backdrop);
    page.props = layoutScene(frame.adjusted(6, 6, -6, -6), spec.scene);
    for (const PlacedProp& placed : page.props) {
        drawProp(p, placed);
    }
    page.marks.push_back({MarkKind::Picture, enclosing(frame.adjusted(-2, -2, 2, 2))});

    printSentences(p, page, spec.sentences, textTop, markerOf(number), colour);
    drawPageNumber(p, page, colour);
    p.end();
    return page;
}

} // namespace norvel::demo
