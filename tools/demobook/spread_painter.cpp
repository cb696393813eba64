/*
 * Paints a spread of two facing pages, or a single unit scene, and records a canvas hotspot for
 * each sentence of a spread. paintSpread lays down the paper, sends unit 0 to paintContents and
 * other units to paintLesson, and adds the page numbers last. Both paths rely on printSentence,
 * which wraps and draws a sentence and returns its rectangle; the badge, the hotspot and the top
 * of the next sentence are worked out from that. Positions are picture pixels until toCanvas
 * halves them.
 */
#include "tools/demobook/spread_painter.h"

#include "tools/artwork/paint_util.h"
#include "tools/demobook/illustrations.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace norvel::demo {

namespace {

constexpr int kPage = kSpreadWidth / 2;
constexpr int kMargin = 60;
constexpr int kTextPixels = 42;
// With kInkPad taken off both sides, 40 leaves 24 picture pixels between hotspots in a column,
// about 12 on the canvas; keep it well above twice kInkPad.
constexpr qreal kSentenceGap = 40; // keeps neighbouring hotspots apart
constexpr qreal kInkPad = 8;       // hotspot margin around the ink, picture pixels

// The unit is the index and must be 0 to 6. paintContents also passes sentence numbers here, so a
// contents spread can list at most six units.
QColor unitColour(int unit) {
    static const QColor colours[] = {
        QColor(220, 70, 60), QColor(245, 140, 30), QColor(50, 130, 220), QColor(140, 80, 200),
        QColor(70, 160, 70), QColor(230, 90, 150), QColor(30, 160, 160),
    };
    return colours[unit];
}

// Halves picture pixels to canvas pixels and rounds outwards, so the hotspot loses no edge: 61 to
// 125 becomes 30 to 63.
HotspotRect toCanvas(const QRectF& r) {
    return HotspotRect{
        static_cast<int>(std::floor(r.left() / 2)), static_cast<int>(std::floor(r.top() / 2)),
        static_cast<int>(std::ceil(r.right() / 2)), static_cast<int>(std::ceil(r.bottom() / 2))};
}

void drawPaper(QPainter& p) {
    p.fillRect(QRect(0, 0, kSpreadWidth, kSpreadHeight), QColor(255, 253, 246));
    // The fold between the pages.
    QLinearGradient fold(kPage - 40, 0, kPage + 40, 0);
    fold.setColorAt(0, QColor(255, 253, 246, 0));
    fold.setColorAt(0.5, QColor(200, 190, 170, 160));
    fold.setColorAt(1, QColor(255, 253, 246, 0));
    p.fillRect(QRect(kPage - 40, 0, 80, kSpreadHeight), fold);
}

void drawHeader(QPainter& p, int pageLeft, const QColor& colour, const QString& title) {
    const QRectF band(pageLeft + kMargin, 24, kPage - 2 * kMargin, 80);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(band, 40, 40);
    p.setBrush(colour.lighter(130));
    p.drawEllipse(QPointF(band.left() + 40, band.center().y()), 22, 22);
    p.setPen(Qt::white);
    p.setFont(art::latinFont(40, true));
    p.drawText(band.adjusted(80, 0, -20, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
}

void drawPageNumber(QPainter& p, QPointF centre, int number, const QColor& colour) {
    p.setPen(QPen(colour, 3));
    p.setBrush(QColor(255, 253, 246));
    p.drawEllipse(centre, 30, 30);
    p.setPen(colour.darker(130));
    p.setFont(art::latinFont(30, true));
    p.drawText(QRectF(centre.x() - 40, centre.y() - 30, 80, 60), Qt::AlignCenter,
               QString::number(number));
}

// Prints one sentence with its text layout at (x, top) and returns the layout's
// ink rectangle in picture pixels.
QRectF printSentence(QPainter& p, const QString& text, qreal x, qreal top, qreal width) {
    QFont font = art::latinFont(kTextPixels, false);
    QTextLayout layout(text, font);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line takes its words only when its width is set, so height() has to be read after
        // this. createLine returns an invalid line once the text is used up.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + 4;
    }
    layout.endLayout();
    p.setPen(QColor(36, 36, 52));
    layout.draw(&p, QPointF(x, top));
    QRectF ink;
    for (int i = 0; i < layout.lineCount(); ++i) {
        // naturalTextRect is as wide as the words, not the wrap width, so a short sentence gets a
        // short hotspot. united ignores the null rectangle it starts from.
        ink = ink.united(layout.lineAt(i).naturalTextRect());
    }
    return ink.translated(x, top);
}

void drawBadge(QPainter& p, QPointF centre, int number, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, 20, 20);
    p.setPen(Qt::white);
    p.setFont(art::latinFont(24, true));
    p.drawText(QRectF(centre.x() - 20, centre.y() - 20, 40, 40), Qt::AlignCenter,
               QString::number(number));
}

// Prints sentences [first, last) on a page from `top`; appends their hotspots.
void printColumn(QPainter& p, const SpreadText& text, int first, int last, int pageLeft, qreal top,
                 const QColor& colour, std::vector<PrintedSentence>& out) {
    // The badge circle spans 64 to 104 from the page's left edge, so text at 124 clears it by 20.
    const qreal x = pageLeft + kMargin + 64;
    const qreal width = kPage - 2 * kMargin - 64;
    for (int i = first; i < last; ++i) {
        const QRectF ink = printSentence(p, text.sentences[i], x, top, width);
        // 0.62 of the text size, 26 pixels, sets the badge beside the first line even when the
        // sentence wraps. As i counts through the whole list, the right page carries on the left
        // page's numbers.
        drawBadge(p, QPointF(pageLeft + kMargin + 24, ink.top() + kTextPixels * 0.62), i + 1,
                  colour);
        out.push_back(
            {text.sentences[i], toCanvas(ink.adjusted(-kInkPad, -kInkPad, kInkPad, kInkPad))});
        top = ink.bottom() + kSentenceGap;
    }
}

// Sentence 0 goes below the left page's picture; from sentence 1 on, the index is also the unit
// number that picks the badge, colour and first page, so the list must hold the units in order.
void paintContents(QPainter& p, const SpreadText& text, std::vector<PrintedSentence>& out) {
    const QColor colour = unitColour(0);
    drawHeader(p, 0, colour, QStringLiteral("Mivora English"));
    drawHeader(p, kPage, colour, text.lesson);
    drawUnitPicture(p, QRectF(kMargin, 140, kPage - 2 * kMargin, 700), 0, 0);
    printColumn(p, text, 0, 1, 0, 900, colour, out);
    // One line per unit, with its first page at the right margin.
    qreal top = 160;
    for (int i = 1; i < text.sentences.size(); ++i) {
        const QRectF ink = printSentence(p, text.sentences[i], kPage + kMargin + 64, top, 560);
        drawBadge(p, QPointF(kPage + kMargin + 24, ink.top() + kTextPixels * 0.62), i,
                  unitColour(i));
        p.setPen(QPen(QColor(170, 160, 140), 3, Qt::DotLine));
        p.drawLine(QPointF(ink.right() + 20, ink.bottom() - 10),
                   QPointF(kSpreadWidth - kMargin - 70, ink.bottom() - 10));
        // Text takes the pen's colour, so without this the number would come out in the pale brown
        // of the dots.
        p.setPen(QColor(36, 36, 52));
        p.setFont(art::latinFont(kTextPixels, true));
        p.drawText(QRectF(kSpreadWidth - kMargin - 70, ink.top(), 70, ink.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(firstPageOfUnit(i)));
        out.push_back(
            {text.sentences[i], toCanvas(ink.adjusted(-kInkPad, -kInkPad, kInkPad, kInkPad))});
        top = ink.bottom() + 70;
    }
}

// Even spreads have the big picture above the text on the left page and the small one below the
// text on the right; odd spreads have the small one below the text on the left and the big one
// above it on the right. Both branches print the left column first, so `out` keeps sentence order.
void paintLesson(QPainter& p, const SpreadText& text, std::vector<PrintedSentence>& out) {
    const QColor colour = unitColour(text.unit);
    const UnitText& unit = unitText(text.unit);
    drawHeader(p, 0, colour,
               QStringLiteral("Unit %1  %2")
                   .arg(QString::fromUtf8(unit.number), QString::fromUtf8(unit.title)));
    drawHeader(p, kPage, colour, text.lesson);
    const int count = static_cast<int>(text.sentences.size());
    const QRectF bigPicture(0, 140, kPage - 2 * kMargin, 440);
    // A column starting at 150 has 490 pixels before this picture's top at 640, which limits the
    // text it can hold.
    const QRectF smallPicture(0, 640, kPage - 2 * kMargin, 380);
    // The pictures change sides from spread to spread.
    const bool pictureFirstOnLeft = text.spread % 2 == 0;
    const int leftPage = 0;
    const int rightPage = kPage;
    if (pictureFirstOnLeft) {
        drawUnitPicture(p, bigPicture.translated(leftPage + kMargin, 0), text.unit, text.spread);
        printColumn(p, text, 0, text.leftCount, leftPage, 630, colour, out);
        printColumn(p, text, text.leftCount, count, rightPage, 150, colour, out);
        drawUnitPicture(p, smallPicture.translated(rightPage + kMargin, 0), text.unit,
                        text.spread + 1);
    } else {
        printColumn(p, text, 0, text.leftCount, leftPage, 150, colour, out);
        drawUnitPicture(p, smallPicture.translated(leftPage + kMargin, 0), text.unit, text.spread);
        drawUnitPicture(p, bigPicture.translated(rightPage + kMargin, 0), text.unit,
                        text.spread + 1);
        printColumn(p, text, text.leftCount, count, rightPage, 630, colour, out);
    }
}

} // namespace

PaintedSpread paintSpread(const SpreadText& text) {
    PaintedSpread spread;
    // A new QImage has undefined pixels; drawPaper fills them all and so has to come first.
    spread.picture = QImage(kSpreadWidth, kSpreadHeight, QImage::Format_RGB32);
    QPainter p(&spread.picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawPaper(p);
    if (text.unit == 0) {
        paintContents(p, text, spread.sentences);
    } else {
        paintLesson(p, text, spread.sentences);
    }
    const QColor colour = unitColour(text.unit);
    // Spread 3 carries pages 6 and 7, the even number at the left edge and the odd one at the
    // right.
    drawPageNumber(p, QPointF(kMargin + 20, kSpreadHeight - 50), 2 * text.spread, colour);
    drawPageNumber(p, QPointF(kSpreadWidth - kMargin - 20, kSpreadHeight - 50), 2 * text.spread + 1,
                   colour);
    p.end();
    return spread;
}

// Paints a unit's title band above its picture, with no sentences or hotspots. At height 600 the
// band takes 100 and the picture runs from 116 to 580, leaving 20 free below, as at the sides.
QImage paintUnitScene(int unit, int width, int height) {
    QImage scene(width, height, QImage::Format_RGB32);
    scene.fill(QColor(255, 253, 246));
    QPainter p(&scene);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor colour = unitColour(unit);
    p.fillRect(QRect(0, 0, width, height / 6), colour);
    const UnitText& text = unitText(unit);
    art::drawOutlinedText(p, QRectF(0, 0, width, height / 6),
                          QStringLiteral("Unit %1  %2")
                              .arg(QString::fromUtf8(text.number), QString::fromUtf8(text.title)),
                          art::latinFont(height / 12, true), Qt::white, colour.darker(150), 4);
    drawUnitPicture(p, QRectF(20, height / 6 + 16, width - 40, height * 5 / 6 - 36), unit,
                    unit * 7);
    p.end();
    return scene;
}

} // namespace norvel::demo
