// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/page_fixtures.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTransform>

namespace norvel::test {
namespace {

// Paints textbook pages and records, beside the pixels, the text and box of the sentences to be
// found. drawFixturePage chooses the parts for a kind and paints background, picture and print in
// that order, since later paint covers earlier. The drawing helpers share one painter, which keeps
// the pen, brush and font the last one left, so they set what they use. They append to the
// sentence list as they go, and its order is the reading order. Badges, glosses, instructions and
// page numbers are painted but not recorded. JPEG noise and rotation are applied to the finished
// page.
constexpr int kWidth = 902;
constexpr int kHeight = 1140;
constexpr int kTextPixels = 44;

const char* const kSentences[] = {
    "My cat is black.",        "I can see a red kite.",   "This is my school bag.",
    "Where is the blue ball?", "We like green apples!",   "The dog runs in the park.",
    "Look at the big tree.",   "How old are you?",        "She has two small birds.",
    "Open the door, please.",  "It is a sunny day.",      "The fish can swim fast!",
    "I have a new pencil.",    "What colour is the sky?", "My mother likes tea.",
    "Tom plays football.",     "The moon is bright.",     "Can you jump high?",
    "This box is very heavy.", "We sing a happy song.",   "The frog is on a log.",
    "Put on your warm coat.",  "Ducks live by the pond.", "Is this your yellow hat?",
};
constexpr int kSentenceCount = sizeof kSentences / sizeof kSentences[0];

// The step 7 shares no factor with the 24 sentences, so the first 24 values of k on a page give 24
// different ones. Page 2 starts at index 10, "It is a sunny day.", and goes on to 17, "Can you
// jump high?". Pages 24 apart get the same sentences.
QString sentenceFor(int page, int k) {
    return QString::fromLatin1(kSentences[(page * 5 + k * 7) % kSentenceCount]);
}

const char* const kWords[] = {"pencil", "ruler",  "book", "apple",  "orange", "desk",
                              "chair",  "window", "bird", "flower", "kite",   "banana"};
// Runs in step with kWords: one index is used for both, so a word added there needs its gloss at
// the same place here.
const char* const kGlosses[] = {"铅笔", "尺子", "书", "苹果", "橙子", "书桌",
                                "椅子", "窗户", "鸟", "花",   "风筝", "香蕉"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
const char* const kInstructions[] = {"听一听，读一读。", "看图，说一说。", "听录音，跟读。",
                                     "读一读，写一写。"};

QFont textFont(PageKind kind) {
    QFont font(kind == PageKind::OtherFont    ? "Liberation Serif"
               : kind == PageKind::SmallPrint ? "DejaVu Sans"
                                              : "Liberation Sans");
    // Set in pixels, not points, so the print has the same size whatever resolution the paint
    // device reports.
    font.setPixelSize(kind == PageKind::SmallPrint ? 34 : kTextPixels);
    return font;
}

QFont chineseFont(int pixels) {
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(pixels);
    return font;
}

// The box of `text` drawn with its baseline at (x, baseline): from the top of
// its capitals to the font's descent below the baseline.
QRect lineBox(const QFontMetrics& fm, const QString& text, int x, int baseline) {
    // The width is the text's advance, not its ink, and the descent counts even where no letter
    // goes below the baseline, so the boxes of one font are equally high.
    const int cap = fm.capHeight();
    return QRect(x, baseline - cap, fm.horizontalAdvance(text), cap + fm.descent());
}

// Rows of English words, each with its gloss beside it in smaller Chinese
// print; the truth is the English word alone.
void drawGlosses(QPainter& p, FixturePage& out, int page) {
    const QFont font = textFont(PageKind::Plain);
    const QFontMetrics fm(font);
    const QFont gloss = chineseFont(34);
    // A page shows eight of the twelve words, so none comes twice. Page 2 starts at index 10 with
    // kite and banana, then wraps round to pencil.
    int k = page * 5;
    for (int row = 0; row < 4; ++row) {
        const int baseline = 140 + row * 150;
        int x = 90;
        for (int column = 0; column < 2; ++column, ++k) {
            const QString word = QString::fromLatin1(kWords[k % kWordCount]);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(x, baseline, word);
            out.sentences.push_back({word, lineBox(fm, word, x, baseline)});
            const int glossX = x + fm.horizontalAdvance(word) + 24;
            p.setFont(gloss);
            p.drawText(glossX, baseline, QString::fromUtf8(kGlosses[k % kWordCount]));
            x = 480;
        }
    }
}

// A table ruled in black, two columns of four rows, a short sentence in each
// cell: the rules touch the print's line above and below.
void drawTable(QPainter& p, FixturePage& out, int page) {
    QFont font("Liberation Sans");
    font.setPixelSize(34);
    const QFontMetrics fm(font);
    // The table spans x 60 to 840 and y 80 to 440, clear of the picture further down, which starts
    // at y 760.
    const int left = 60, top = 80, cellWidth = 390, cellHeight = 90;
    p.setPen(QPen(Qt::black, 3));
    for (int row = 0; row <= 4; ++row)
        p.drawLine(left, top + row * cellHeight, left + 2 * cellWidth, top + row * cellHeight);
    for (int column = 0; column <= 2; ++column)
        p.drawLine(left + column * cellWidth, top, left + column * cellWidth, top + 4 * cellHeight);
    p.setFont(font);
    int k = 0;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 2; ++column, ++k) {
            QString text = sentenceFor(page, k);
            // A sentence too wide for the cell is passed over: k moves on here and once more after
            // the cell, so the next cell starts behind the sentence used. The loop has no other
            // end, so some sentence must fit into 360 pixels in this font.
            while (fm.horizontalAdvance(text) > cellWidth - 30)
                text = sentenceFor(page, ++k);
            const int x = left + column * cellWidth + 14;
            // Half a capital's height below the middle of the cell, so that the capitals are
            // centred in it. In row 0 the middle is at 80 + 45 = 125.
            const int baseline = top + row * cellHeight + cellHeight / 2 + fm.capHeight() / 2;
            p.drawText(x, baseline, text);
            out.sentences.push_back({text, lineBox(fm, text, x, baseline)});
        }
}

// A grid of three columns and three rows of small framed pictures, each with
// its word just under it.
void drawPictureWords(QPainter& p, FixturePage& out, int page) {
    const QFont font = textFont(PageKind::Plain);
    const QFontMetrics fm(font);
    int k = page * 4;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column, ++k) {
            // The frames start at x 60, 340 and 620, and the last ends at 840 of 902. Rows are 340
            // apart and frames 220 high, which leaves 120 pixels for the word.
            const QRect frame(60 + column * 280, 60 + row * 340, 220, 220);
            p.setPen(QPen(QColor(90, 140, 60), 4));
            p.setBrush(QColor(235, 245, 225));
            p.drawRoundedRect(frame, 16, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromHsv((k * 47) % 360, 170, 220));
            p.drawEllipse(frame.center(), 60, 50);
            const QString word = QString::fromLatin1(kWords[k % kWordCount]);
            const int x = frame.center().x() - fm.horizontalAdvance(word) / 2;
            const int baseline = frame.bottom() + 20 + fm.capHeight();
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(x, baseline, word);
            out.sentences.push_back({word, lineBox(fm, word, x, baseline)});
        }
}

// Two children side by side at the foot of the page, each saying one sentence
// in a bubble above them. The bubbles stand the other way round: the left
// bubble's tail runs down to the right child, the right one's, over it, to
// the left child, so the sentences are said right bubble first.
void drawBubbles(QPainter& p, FixturePage& out, int page) {
    QFont font("Liberation Sans");
    font.setPixelSize(32);
    const QFontMetrics fm(font);
    const int speakerX[2] = {200, 700};
    for (int child = 0; child < 2; ++child) {
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(QColor(250, 210, 170));
        p.drawEllipse(QPoint(speakerX[child], 860), 45, 45);
        p.setBrush(child == 0 ? QColor(90, 140, 220) : QColor(220, 90, 110));
        p.drawRect(speakerX[child] - 50, 910, 100, 120);
    }
    const QRect bubbles[2] = {QRect(40, 120, 400, 170), QRect(462, 360, 400, 170)};
    // Indexed by bubble, with the child as value: bubble 0, on the left, belongs to child 1, on
    // the right.
    const int saidBy[2] = {1, 0};
    QString texts[2];
    // k runs on from the first bubble to the second, so the two do not get the same sentence. Of a
    // bubble's 400 pixels 70 stay free, because an ellipse narrows above and below its middle.
    for (int k = 0, b = 0; b < 2; ++b) {
        do
            texts[b] = sentenceFor(page, k++);
        while (fm.horizontalAdvance(texts[b]) > bubbles[b].width() - 70);
    }
    for (int b = 0; b < 2; ++b) {
        const QRect& r = bubbles[b];
        // The tail leaves the bubble 40 pixels off its centre, on the speaker's side: bubble 0 has
        // its centre at x 239, so its tail starts around 279 and runs to 700.
        const int baseX = r.center().x() + (saidBy[b] > b ? 40 : -40);
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(Qt::white);
        // The bubble and its tail are one outline, open between them.
        QPainterPath bubble;
        bubble.addEllipse(r);
        QPainterPath tail;
        // The tail's base lies 20 pixels above the bubble's lowest point, inside the ellipse, so
        // the union has no gap. Its tip at y 800 stops 15 pixels above the head.
        tail.addPolygon(
            QPolygonF({QPointF(baseX - 22, r.bottom() - 20), QPointF(baseX + 22, r.bottom() - 20),
                       QPointF(speakerX[saidBy[b]], 800)}));
        tail.closeSubpath();
        p.drawPath(bubble.united(tail));
        p.setFont(font);
        const int x = r.center().x() - fm.horizontalAdvance(texts[b]) / 2;
        const int baseline = r.center().y() + fm.capHeight() / 2;
        p.drawText(x, baseline, texts[b]);
    }
    // Said by the left child first: the right bubble's sentence.
    for (int b : {1, 0}) {
        const QRect& r = bubbles[b];
        // The same arithmetic as in the drawing loop above; the two must change together, or the
        // truth no longer lies on the print.
        const int x = r.center().x() - fm.horizontalAdvance(texts[b]) / 2;
        out.sentences.push_back(
            {texts[b], lineBox(fm, texts[b], x, r.center().y() + fm.capHeight() / 2)});
    }
}

void drawPhoto(QPainter& p, const QRect& area, int seed) {
    QLinearGradient g(area.topLeft(), area.bottomRight());
    g.setColorAt(0, QColor(250, 230, 200));
    g.setColorAt(0.5, QColor(215, 235, 250));
    g.setColorAt(1, QColor(235, 250, 215));
    p.fillRect(area, g);
    // Seeding with the page number gives a page the same blobs on each run, so results can be
    // compared.
    QRandomGenerator rng(static_cast<quint32>(seed));
    for (int i = 0; i < 60; ++i) {
        // bounded() leaves out its limit, so red and green lie in 200 to 254 and blue in 190 to
        // 254: pale enough for black print to stand out.
        const QColor c(200 + rng.bounded(55), 200 + rng.bounded(55), 190 + rng.bounded(65));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPoint(area.left() + rng.bounded(area.width()),
                             area.top() + rng.bounded(area.height())),
                      10 + rng.bounded(60), 10 + rng.bounded(40));
    }
}

// A simple picture of something: a sun over a house, drawn with shapes only.
void drawPicture(QPainter& p, const QRect& area) {
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(area.left() + 20, area.top() + 10, 90, 90);
    p.setBrush(QColor(200, 60, 50));
    p.drawRect(area.left() + 150, area.top() + 110, 200, 140);
    p.setBrush(QColor(120, 70, 40));
    p.drawPolygon(QPolygon({QPoint(area.left() + 130, area.top() + 110),
                            QPoint(area.left() + 250, area.top() + 30),
                            QPoint(area.left() + 370, area.top() + 110)}));
}

void drawBadge(QPainter& p, QPoint centre, int number) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 120, 200));
    p.drawEllipse(centre, 24, 24);
    QFont f("Liberation Sans");
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(centre.x() - 24, centre.y() - 24, 48, 48), Qt::AlignCenter,
               QString::number(number));
}

QImage jpegRoundTrip(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    // The decoder may choose another pixel format, for example for a grey image, so the page is
    // brought back to the one it was drawn in.
    return QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGB32);
}

FixturePage rotated(const FixturePage& page, double degrees) {
    QTransform t;
    // QTransform applies the last step first: the page's centre moves to the origin, the page
    // turns there and moves back, so the centre stays where it was.
    t.translate(kWidth / 2.0, kHeight / 2.0);
    t.rotate(degrees);
    t.translate(-kWidth / 2.0, -kHeight / 2.0);
    FixturePage out;
    out.image = QImage(kWidth, kHeight, QImage::Format_RGB32);
    // The turned page leaves thin wedges uncovered along the edges; without the fill they would
    // hold undefined pixels.
    out.image.fill(Qt::white);
    QPainter p(&out.image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(t);
    p.drawImage(0, 0, page.image);
    p.end();
    // mapRect gives the upright box around the turned one, so long lines get taller boxes: 400 x
    // 40 turned by one degree needs a height of about 47.
    for (const TruthSentence& s : page.sentences)
        out.sentences.push_back({s.text, t.mapRect(s.box)});
    return out;
}

} // namespace

double intersectionOverUnion(const QRect& a, const QRect& b) {
    const QRect i = a.intersected(b);
    const double inter = i.isEmpty() ? 0.0 : double(i.width()) * i.height();
    const double uni = double(a.width()) * a.height() + double(b.width()) * b.height() - inter;
    // Two 100 x 40 boxes, one moved 10 pixels sideways, share 3600 of 4400 pixels, which gives
    // 0.82. Two empty boxes have no union and give 0 instead of a division by zero.
    return uni > 0 ? inter / uni : 0.0;
}

FixturePage drawFixturePage(int page, PageKind kind) {
    FixturePage out;
    out.image = QImage(kWidth, kHeight, QImage::Format_RGB32);
    out.image.fill(Qt::white);
    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = textFont(kind);
    const QFontMetrics fm(font);

    // Painted before everything else, because blobs centred near the lower edge reach past the
    // area and would cover the picture.
    if (kind == PageKind::PhotoBehind)
        drawPhoto(p, QRect(0, 0, kWidth, 720), page);
    if (kind != PageKind::PictureWords && kind != PageKind::Bubbles)
        drawPicture(p, QRect(260, 760, 400, 260));
    if (kind == PageKind::Bubbles)
        drawBubbles(p, out, page);
    if (kind == PageKind::Glosses)
        drawGlosses(p, out, page);
    if (kind == PageKind::Table)
        drawTable(p, out, page);
    if (kind == PageKind::PictureWords)
        drawPictureWords(p, out, page);

    // Kinds whose helper has already drawn their sentences get 0 columns, which skips the loop
    // below; they still get a page number.
    const int columns = kind == PageKind::Glosses || kind == PageKind::Table ||
                                kind == PageKind::PictureWords || kind == PageKind::Bubbles
                            ? 0
                        : kind == PageKind::TwoColumns ? 2
                                                       : 1;
    const int perColumn = kind == PageKind::TwoColumns ? 5 : 4;
    int k = 0;
    for (int column = 0; column < columns; ++column) {
        const int x = column == 0 ? 110 : 490;
        int baseline = 130;
        for (int row = 0; row < perColumn; ++row, ++k) {
            QString text = sentenceFor(page, k);
            if (columns == 2) {
                // A narrow column: the sentence runs on over two lines.
                const int cut = text.indexOf(' ', text.size() / 2 - 2);
                // The cut is the first space from two characters before the middle, and that space
                // is dropped. "The dog runs in the park." has 25 characters, is searched from 10
                // and cut at 12, after "runs".
                const QString first = text.left(cut);
                const QString second = text.mid(cut + 1);
                p.setFont(font);
                p.setPen(Qt::black);
                p.drawText(x, baseline, first);
                p.drawText(x, baseline + fm.lineSpacing(), second);
                // Both lines count as one sentence, so its box is the union of the two line boxes
                // and its text has the space back.
                out.sentences.push_back(
                    {text, lineBox(fm, first, x, baseline)
                               .united(lineBox(fm, second, x, baseline + fm.lineSpacing()))});
                baseline += 2 * fm.lineSpacing() + 40;
                continue;
            }
            if (kind == PageKind::Instructions) {
                // "1. 听一听，读一读。" above the sentence it asks for.
                p.setFont(chineseFont(30));
                p.setPen(QColor(60, 60, 60));
                p.drawText(x - 40, baseline - fm.ascent() - 16,
                           QString::number(row + 1) + ". " +
                               QString::fromUtf8(kInstructions[(page + row) % 4]));
            } else if (row == 1) {
                drawBadge(p, QPoint(56, baseline - fm.ascent() / 2 + 4), row + 1);
            }
            if (kind == PageKind::LightOnDark)
                p.fillRect(QRect(0, baseline - fm.ascent() - 20, kWidth, fm.height() + 40),
                           QColor(30, 50, 110 + 20 * row));
            // Set again in each row, because an instruction or a badge leaves its own font and pen
            // in the painter.
            p.setFont(font);
            p.setPen(kind == PageKind::LightOnDark ? Qt::white : Qt::black);
            p.drawText(x, baseline, text);
            out.sentences.push_back({text, lineBox(fm, text, x, baseline)});
            baseline += fm.lineSpacing() + 70;
        }
    }
    // The page number, small, at the foot of the page.
    QFont small("Liberation Sans");
    small.setPixelSize(30);
    p.setFont(small);
    p.setPen(Qt::black);
    p.drawText(QRect(0, kHeight - 80, kWidth, 40), Qt::AlignCenter, QString::number(page));
    // The painter has to let go of the image before the steps below replace or copy it.
    p.end();

    if (kind == PageKind::JpegNoise)
        out.image = jpegRoundTrip(out.image, 35);
    if (kind == PageKind::Rotated)
        return rotated(out, 1.0);
    return out;
}

} // namespace norvel::test
