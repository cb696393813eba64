// SPDX-License-Identifier: GPL-3.0-or-later
// The board at a factor below 1 (the factor comes from QT_SCALE_FACTOR, one
// per run of this test): the window shows the board bitmap scaled to its
// device size, every sign in its idle, hover and pressed looks at its place,
// the canvas's picture over the whole canvas, the tip whole, and the sentence
// menu in its whole frame.

#include "controls/my_button_full.h"
#include "controls/my_button_next.h"
#include "controls/my_button_out.h"
#include "controls/my_button_tiao.h"
#include "controls/my_button_up.h"
#include "controls/my_button_zyz.h"
#include "logic/package/resource_ids.h"
#include "platform/own_resources.h"
#include "tests/support/screen_grab.h"
#include "tests/support/widget_input.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/sentence_menu.h"
#include "widgets/device_paint.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cstdlib>

using viewer_test::Viewer;

namespace {

int difference(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// How far `shown` is from `expected` over `area` (device pixels of the
// window): the mean difference of a channel, and how many pixels are black.
struct Comparison {
    double mean = 0;
    int black = 0;
};
Comparison compare(const QImage& shown, const QImage& expected, const QRect& area) {
    Comparison c;
    qint64 sum = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb s = shown.pixel(x, y);
            sum += difference(s, expected.pixel(x, y));
            c.black += qRed(s) + qGreen(s) + qBlue(s) < 12;
            ++all;
        }
    c.mean = all ? double(sum) / double(all * 3) : 0;
    return c;
}

// A logical rectangle of the window in device pixels, shrunk by one at each
// side, where pixels are wholly inside it.
QRect inner(const QRect& logical, double ratio) {
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
        .toAlignedRect()
        .adjusted(1, 1, -1, -1);
}

QImage boardLook(int bitmap, QSize device) {
    return norvel::loadBitmap(bitmap)
        .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// How many rows of `image` hold a dark pixel (the strokes of its words).
int inkRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 100) {
                ++rows;
                break;
            }
    return rows;
}

QImage shownWindow(QWidget* window) {
    return norvel::test::shownImage(window).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class SmallBoardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void boardAndCanvasPaintedWhole();
    void signsInTheirThreeLooks_data();
    void signsInTheirThreeLooks();
    void tipPaintedWhole();
    void sentenceMenuFramedWhole();
};

void SmallBoardTest::initTestCase() {
    const double ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    QVERIFY2(ratio > 0 && ratio < 1, "run with QT_SCALE_FACTOR below 1");
}

void SmallBoardTest::boardAndCanvasPaintedWhole() {
    Viewer v;
    QVERIFY(v.show());
    norvel::test::settle();
    const double ratio = v.dlg->devicePixelRatioF();
    const QImage shown = shownWindow(v.dlg.get());
    const QSize device = (QSizeF(v.dlg->size()) * ratio).toSize();
    QCOMPARE(shown.size(), device);
    const QImage board = boardLook(norvel::res::kBitmapBoard, device);
    // Everything but the canvas and its black frame and the page box's field
    // is the board at the window's device size.
    const QRect frame = inner(v.canvas()->geometry().adjusted(-12, -12, 12, 12), ratio);
    const QRect box = inner(v.dlg->pageEdit()->geometry(), ratio).adjusted(-2, -2, 2, 2);
    int black = 0, far = 0;
    qint64 all = 0;
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x) {
            if (frame.contains(x, y) || box.contains(x, y))
                continue;
            const QRgb s = shown.pixel(x, y);
            black += qRed(s) + qGreen(s) + qBlue(s) < 12;
            // Two ways of smoothing differ at the grain's and the letters'
            // edges; a piece out of place or at the wrong scale differs widely.
            far += difference(s, board.pixel(x, y)) > 90;
            ++all;
        }
    QCOMPARE(black, 0);
    QVERIFY2(far < all / 80, qPrintable(QStringLiteral("%1 of %2 far off").arg(far).arg(all)));
    // The canvas shows its picture to its very edges, and no further.
    const QRect canvas = inner(v.canvas()->geometry(), ratio);
    const QColor spread = norvel::test::spreadColour(1);
    for (const QPoint p : {canvas.topLeft(), canvas.topRight(), canvas.bottomLeft(),
                           canvas.bottomRight(), canvas.center()})
        QVERIFY2(norvel::test::colourNear(shown.pixelColor(p), spread),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    QVERIFY(!norvel::test::colourNear(shown.pixelColor(canvas.topLeft() - QPoint(4, 4)), spread));
    // The page box: its field inside the board, its digits inside the field.
    const QRect field = inner(v.dlg->pageEdit()->geometry(), ratio).adjusted(2, 2, -2, -2);
    int dark = 0, light = 0;
    for (int y = field.top(); y <= field.bottom(); ++y)
        for (int x = field.left(); x <= field.right(); ++x) {
            const int sum =
                qRed(shown.pixel(x, y)) + qGreen(shown.pixel(x, y)) + qBlue(shown.pixel(x, y));
            dark += sum < 360;
            light += sum > 600;
        }
    QVERIFY2(dark > 4 && light > field.width() * field.height() / 2,
             qPrintable(QStringLiteral("dark %1, light %2").arg(dark).arg(light)));
}

void SmallBoardTest::signsInTheirThreeLooks_data() {
    QTest::addColumn<int>("sign");
    QTest::newRow("animation") << 0;
    QTest::newRow("previous page") << 1;
    QTest::newRow("next page") << 2;
    QTest::newRow("exit") << 3;
    QTest::newRow("go to page") << 4;
    QTest::newRow("find it") << 5;
}

void SmallBoardTest::signsInTheirThreeLooks() {
    QFETCH(int, sign);
    Viewer v;
    QVERIFY(v.show());
    norvel::test::settle();
    CSkinnedButton* const signs[] = {v.dlg->buttonFull(), v.dlg->buttonUp(),   v.dlg->buttonNext(),
                                     v.dlg->buttonOut(),  v.dlg->buttonTiao(), v.dlg->buttonZyz()};
    CSkinnedButton* button = signs[sign];
    const double ratio = v.dlg->devicePixelRatioF();
    const QSize device = (QSizeF(v.dlg->size()) * ratio).toSize();
    const QRect area = inner(button->geometry(), ratio);
    // The look shown is clearly the nearest of the three, with nothing black.
    auto looks = [&](int bitmap) {
        const QImage shown = shownWindow(v.dlg.get());
        const Comparison c = compare(shown, boardLook(bitmap, device), area);
        if (c.black != 0 || c.mean > 24)
            return false;
        for (int other : {norvel::res::kBitmapBoard, norvel::res::kBitmapBoardHover,
                          norvel::res::kBitmapBoardPressed})
            if (other != bitmap &&
                compare(shown, boardLook(other, device), area).mean < c.mean * 1.5)
                return false;
        return true;
    };
    QVERIFY(looks(norvel::res::kBitmapBoard));
    norvel::test::sendMove(button, norvel::test::middle(button));
    QTRY_VERIFY(looks(norvel::res::kBitmapBoardHover));
    // The pressed look is painted the same way for every sign: shown here on
    // the one whose press changes nothing on the first spread.
    if (button == v.dlg->buttonTiao()) {
        QTest::mousePress(button, Qt::LeftButton, {}, norvel::test::middle(button));
        button->update(); // the sign keeps its press to itself: the next paint shows it
        QTRY_VERIFY(looks(norvel::res::kBitmapBoardPressed));
        QTest::mouseRelease(button, Qt::LeftButton, {}, norvel::test::middle(button));
    }
}

void SmallBoardTest::tipPaintedWhole() {
    Viewer v;
    QVERIFY(v.show());
    norvel::test::settle();
    norvel::test::sendMove(v.canvas(), QPoint(120, 110));
    QLabel* tip = v.dlg->toolTip();
    QTRY_VERIFY(tip->isVisible());
    QCOMPARE(tip->text(), QString("First sentence"));
    norvel::test::settle();
    const QImage shown = shownWindow(tip);
    const double ratio = tip->devicePixelRatioF();
    QCOMPARE(shown.size(), (QSizeF(tip->size()) * ratio).toSize());
    // Inside its frame: the tip's colour with the text's dark strokes, none
    // of it unpainted.
    const QColor base = tip->palette().color(QPalette::ToolTipBase);
    int background = 0, strokes = 0, all = 0;
    for (int y = 2; y < shown.height() - 2; ++y)
        for (int x = 2; x < shown.width() - 2; ++x) {
            const QColor c = shown.pixelColor(x, y);
            background += norvel::test::colourNear(c, base);
            strokes += c.lightness() < 100;
            ++all;
        }
    QVERIFY2(background > all / 3 && strokes > 5,
             qPrintable(QStringLiteral("background %1, strokes %2 of %3")
                            .arg(background)
                            .arg(strokes)
                            .arg(all)));
    // The last column of text is inside the tip, not cut off at its edge.
    for (int y = 2; y < shown.height() - 2; ++y)
        QVERIFY(shown.pixelColor(shown.width() - 3, y).lightness() > 100);
}

void SmallBoardTest::sentenceMenuFramedWhole() {
    Viewer v;
    QVERIFY(v.show());
    norvel::test::settle();
    QImage shown;
    QSize device;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        norvel::test::settle();
        shown = shownWindow(menu);
        device = (QSizeF(menu->size()) * menu->devicePixelRatioF()).toSize();
        menu->close();
    });
    QTimer::singleShot(5000, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QCOMPARE(runSentenceMenu(v.dlg.get(), v.canvas()->mapToGlobal(QPoint(120, 110))), std::nullopt);
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.size(), device);
    // Its words as large on the screen as in the same menu at a factor of 1,
    // whose logical size they would show at.
    QMenu plain;
    for (const char* item : {"朗读", "连读", "复读", "跟读"})
        plain.addAction(QString::fromUtf8(item));
    plain.resize(plain.sizeHint());
    QImage normal(plain.size(), QImage::Format_RGB32);
    plain.render(&normal);
    QVERIFY2(inkRows(shown) >= inkRows(normal) - 4, // a row of each item to the smoothing
             qPrintable(QStringLiteral("words %1 device pixels high, %2 at a factor of 1")
                            .arg(inkRows(shown))
                            .arg(inkRows(normal))));
    // The menu's frame on all four sides, as dark at the right and the bottom
    // as at the left and the top, around its light inside.
    const int w = shown.width(), h = shown.height();
    const QColor left = shown.pixelColor(0, h / 2), right = shown.pixelColor(w - 1, h / 2);
    const QColor top = shown.pixelColor(w / 2, 0), bottom = shown.pixelColor(w / 2, h - 1);
    const QColor inside = shown.pixelColor(w - 4, h - 4);
    const auto framed = [&](const QColor& edge) {
        return edge.lightness() < inside.lightness() - 30;
    };
    QVERIFY2(
        framed(left) && framed(right) && framed(top) && framed(bottom),
        qPrintable(QStringLiteral("edges %1 %2 %3 %4, inside %5")
                       .arg(left.name(), right.name(), top.name(), bottom.name(), inside.name())));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // What the program installs for a board below a factor of 1.
    if (qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() < 1.0 && norvel::painterNeedsFitting())
        app.installEventFilter(new norvel::SmallScalePaint(&app));
    SmallBoardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_small_board.moc"
