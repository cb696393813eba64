// SPDX-License-Identifier: GPL-3.0-or-later
// The real norvel command on the screens schools have: on each, the launcher
// picks the board's factor, and the board comes up inside the screen, painted
// whole (no black or unpainted pixel outside the page and the page box), the
// page over the whole canvas; pointing at the middle of a sentence shows its
// tip, which leaves no trace on the page when it moves and goes, and a click
// plays it. Two more rows fix factors from outside at the low
// end of what NORVEL_SCALE takes. Screenshots land in <build>/e2e-shots/.

#include "logic/book/book.h"
#include "tests/e2e/x_session.h"
#include "tests/support/fixture_book.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using norvel::e2e::makePrivateRuntimeDir;
using norvel::e2e::pollUntil;
using norvel::e2e::Program;
using norvel::e2e::XServer;

namespace {

const QString kLauncher = QStringLiteral(NORVEL_BINARY_DIR "/launcher/norvel");
const QString kMainTitle = QStringLiteral("^Mivora$");
constexpr QSize kBoard(1100, 723);
const QRect kCanvas(130, 104, norvel::book::kCanvasWidth, norvel::book::kCanvasHeight);
const QRect kPageBox(663, 677, 45, 33);
// The sentence pointed at: a hotspot in the middle of the left page.
const norvel::test::FixtureHotspot kSentence{200, 240, 400, 280, "Point at me"};
// The tip's colour (the tooltip base of the default palette).
const QColor kTipColour(255, 255, 220);
constexpr int kStartMs = 30000;

void keepShot(const QImage& shot, const QString& name) {
    const QString dir = QStringLiteral(NORVEL_BINARY_DIR "/e2e-shots");
    QDir().mkpath(dir);
    shot.save(dir + '/' + name + ".png");
}

// A logical rectangle of the board in screen pixels, at the board's factor.
QRect onScreen(const QRect& logical, double scale, QPoint window) {
    return QRectF(QPointF(logical.topLeft()) * scale, QSizeF(logical.size()) * scale)
        .toAlignedRect()
        .translated(window);
}

QPoint onScreen(QPointF logical, double scale, QPoint window) {
    return (logical * scale).toPoint() + window;
}

// Whether the raw 16-bit stereo output holds a run of `value` samples.
bool soundHolds(const QString& path, std::int16_t value) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    int run = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // The device's resampling leaves the value or one below it.
        run = std::abs(samples[i] - value) <= 1 ? run + 1 : 0;
        if (run >= 200)
            return true;
    }
    return false;
}

// The bounding box of the tip's colour inside `area` of the screen, grown by
// the tip's frame; empty when no tip shows there.
QRect tipOn(const QImage& shot, const QRect& area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.rect().contains(x, y) &&
                norvel::test::colourNear(shot.pixelColor(x, y), kTipColour, 4))
                box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? box : box.adjusted(-1, -1, 1, 1);
}

} // namespace

class TestE2eScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void boardOnTheScreen_data();
    void boardOnTheScreen();

private:
    QTemporaryDir m_book;
};

void TestE2eScreens::initTestCase() {
    QVERIFY2(QFile::exists(kLauncher), "build the norvel-launcher target first");
    QVERIFY(m_book.isValid());
    norvel::test::FixtureBook book;
    book.hotspots[1] = {kSentence};
    QVERIFY(norvel::test::buildFixtureBook(m_book.path(), book));
}

void TestE2eScreens::boardOnTheScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("fixed"); // NORVEL_SCALE, "" lets the launcher choose
    QTest::addColumn<double>("scale");  // the factor the board comes up at
    QTest::newRow("1024x768") << QSize(1024, 768) << QString() << 0.93;
    QTest::newRow("1280x720") << QSize(1280, 720) << QString() << 0.99;
    QTest::newRow("1366x768") << QSize(1366, 768) << QString() << 1.06;
    QTest::newRow("1600x900") << QSize(1600, 900) << QString() << 1.24;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QString() << 1.49;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << QString() << 1.99;
    QTest::newRow("3840x2160") << QSize(3840, 2160) << QString() << 2.0;
    QTest::newRow("1024x768 at 0.5") << QSize(1024, 768) << QString("0.5") << 0.5;
    QTest::newRow("1024x768 at 0.8") << QSize(1024, 768) << QString("0.8") << 0.8;
}

void TestE2eScreens::boardOnTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(QString, fixed);
    QFETCH(double, scale);
    XServer x(screen);
    QVERIFY2(x.start(), qPrintable(x.error()));
    QTemporaryDir home;
    QVERIFY(home.isValid() && makePrivateRuntimeDir(home.filePath("run")));
    const QString sound = home.filePath("sound.raw");
    Program norvel(x, home.filePath("run"));
    norvel.setEnv("HOME", home.path());
    norvel.setEnv("XDG_DATA_HOME", "");
    norvel.setEnv("NORVEL_SCALE", fixed);
    // SDL writes what it plays to a file, in real time.
    norvel.setEnv("SDL_AUDIODRIVER", "disk");
    norvel.setEnv("SDL_DISKAUDIOFILE", sound);
    QVERIFY(norvel.start(kLauncher, {m_book.path()}, home.path()));

    const QString main = x.waitForWindow(kMainTitle, kStartMs);
    QVERIFY2(!main.isEmpty(), qPrintable(norvel.output()));
    const QRect board = x.windowGeometry(main);
    QCOMPARE(board.size(), (QSizeF(kBoard) * scale).toSize());
    QVERIFY(QRect(QPoint(), screen).contains(board));

    // The page (one colour in this book) over the whole canvas.
    const QRect canvas = onScreen(kCanvas, scale, board.topLeft()).adjusted(1, 1, -1, -1);
    const QColor page = norvel::test::spreadColour(1);
    QImage shot;
    QVERIFY2(pollUntil(
                 [&] {
                     shot = x.grab();
                     for (const QPoint p : {canvas.topLeft(), canvas.topRight(),
                                            canvas.bottomLeft(), canvas.bottomRight()})
                         if (!norvel::test::colourNear(shot.pixelColor(p), page))
                             return false;
                     return true;
                 },
                 10000, 200),
             "the page does not cover the canvas");
    keepShot(shot, QStringLiteral("screens-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    // Nothing black on the board but the page's frame and the page box.
    const QRect frame = onScreen(kCanvas.adjusted(-12, -12, 12, 12), scale, board.topLeft());
    const QRect box = onScreen(kPageBox, scale, board.topLeft());
    int black = 0;
    QPoint first;
    for (int y = board.top(); y <= board.bottom(); ++y)
        for (int x0 = board.left(); x0 <= board.right(); ++x0) {
            if (frame.contains(x0, y) || box.contains(x0, y))
                continue;
            const QRgb p = shot.pixel(x0, y);
            if (qRed(p) + qGreen(p) + qBlue(p) < 12 && black++ == 0)
                first = QPoint(x0, y);
        }
    QVERIFY2(black == 0, qPrintable(QStringLiteral("%1 black pixels, the first at %2,%3")
                                        .arg(black)
                                        .arg(first.x())
                                        .arg(first.y())));

    // The middle of the sentence: its tip comes, below the pointer and
    // inside the screen.
    const QPointF middle =
        QPointF(kCanvas.topLeft()) +
        QPointF((kSentence.left + kSentence.right) / 2.0, (kSentence.top + kSentence.bottom) / 2.0);
    const QPoint pointer = onScreen(middle, scale, board.topLeft());
    x.xdotool({"mousemove", "--sync", QString::number(pointer.x()), QString::number(pointer.y())});
    const QRect below(pointer + QPoint(-40, 0), QSize(400, 120));
    int tipPixels = 0;
    QVERIFY2(pollUntil(
                 [&] {
                     shot = x.grab();
                     tipPixels = 0;
                     for (int y = below.top(); y <= below.bottom(); ++y)
                         for (int x0 = below.left(); x0 <= below.right(); ++x0)
                             if (shot.rect().contains(x0, y) &&
                                 norvel::test::colourNear(shot.pixelColor(x0, y), kTipColour, 4))
                                 ++tipPixels;
                     return tipPixels > 100;
                 },
                 5000, 100),
             qPrintable(QStringLiteral("no tip below the pointer (%1 pixels)").arg(tipPixels)));
    keepShot(shot, QStringLiteral("screens-%1-tip").arg(QTest::currentDataTag()).replace(' ', '-'));

    // Moved within the sentence, the tip follows; off it, the tip goes. Where
    // it was, the page shows again, with no trace of its frame.
    QRect covered = tipOn(shot, below);
    QRect last = covered;
    for (const QPointF step : {QPointF(9, 5), QPointF(2, 9), QPointF(-5, 3), QPointF(7, -4)}) {
        const QPoint within = onScreen(middle + step, scale, board.topLeft());
        x.xdotool(
            {"mousemove", "--sync", QString::number(within.x()), QString::number(within.y())});
        QVERIFY2(pollUntil(
                     [&] {
                         shot = x.grab();
                         const QRect now = tipOn(shot, below);
                         if (now.isEmpty() || now == last)
                             return false;
                         covered |= now;
                         last = now;
                         return true;
                     },
                     5000, 100),
                 "the tip did not follow the pointer");
    }
    const QPoint off =
        onScreen(QPointF(kCanvas.topLeft()) + QPointF(60, 60), scale, board.topLeft());
    x.xdotool({"mousemove", "--sync", QString::number(off.x()), QString::number(off.y())});
    QVERIFY2(pollUntil(
                 [&] {
                     shot = x.grab();
                     return tipOn(shot, below).isEmpty();
                 },
                 5000, 100),
             "the tip stayed when the pointer left the sentence");
    // Grab again after a pause: a late repaint must not be what cleans up.
    QTest::qWait(300);
    shot = x.grab();
    keepShot(shot,
             QStringLiteral("screens-%1-tip-gone").arg(QTest::currentDataTag()).replace(' ', '-'));
    const QRect where = covered.adjusted(-3, -3, 3, 3) & canvas;
    int trail = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x0 = where.left(); x0 <= where.right(); ++x0)
            if (!norvel::test::colourNear(shot.pixelColor(x0, y), page) && trail++ == 0)
                first = QPoint(x0, y);
    QVERIFY2(trail == 0, qPrintable(QStringLiteral("%1 pixels of the tip left, the first at %2,%3")
                                        .arg(trail)
                                        .arg(first.x())
                                        .arg(first.y())));
    x.xdotool({"mousemove", "--sync", QString::number(pointer.x()), QString::number(pointer.y())});

    // The click plays the sentence.
    x.xdotool({"click", "1"});
    QVERIFY2(
        pollUntil([&] { return soundHolds(sound, norvel::test::sentenceMarker(1, 0)); }, 5000, 100),
        "the sentence was not played");

    x.key(main, "Escape");
    QVERIFY2(norvel.waitForExit(10000), "Escape did not end the program");
    QCOMPARE(norvel.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestE2eScreens)
#include "test_e2e_screens.moc"
