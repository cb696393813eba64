// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a real X server: the splash, the board with spread 1,
// a page turn by the Next sign, the end by Escape, and a second copy refused
// while the first runs on. Screenshots land in <build>/e2e-shots/.

#include "controls/my_button_next.h"
#include "logic/book/book.h"
#include "logic/package/resource_ids.h"
#include "platform/own_resources.h"
#include "tests/e2e/x_session.h"
#include "tests/support/fixture_book.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using norvel::e2e::CompositorStandIn;
using norvel::e2e::makePrivateRuntimeDir;
using norvel::e2e::pollUntil;
using norvel::e2e::Program;
using norvel::e2e::XServer;

namespace {

const QString kNorvel = QStringLiteral(NORVEL_BINARY_DIR "/norvel");
const QString kMainTitle = QStringLiteral("^Mivora$");
const QString kBoxCaption = QStringLiteral("^norvel$");
constexpr QSize kBoard(1100, 723);
// The canvas sits at (130, 104) on the 1100 x 723 board.
constexpr QRect kCanvas(130, 104, norvel::book::kCanvasWidth, norvel::book::kCanvasHeight);
const QPoint kNextSign = CMyButtonNext::boardRect().center();
// Generous: the sanitizer build starts slowly.
constexpr int kStartMs = 30000;

QColor pixel(const QImage& shot, QPoint at) {
    return shot.isNull() || !shot.rect().contains(at) ? QColor() : shot.pixelColor(at);
}

void keepShot(const QImage& shot, const QString& name) {
    const QString dir = QStringLiteral(NORVEL_BINARY_DIR "/e2e-shots");
    QDir().mkpath(dir);
    shot.save(dir + '/' + name + ".png");
}

// Waits until the canvas centre shows the colour of the spread.
bool canvasShows(const XServer& x, const QRect& window, int spread, QImage* shot = nullptr) {
    const QColor want = norvel::test::spreadColour(spread);
    QImage last;
    const bool seen = pollUntil(
        [&] {
            last = x.grab();
            return norvel::test::colourNear(pixel(last, window.topLeft() + kCanvas.center()), want);
        },
        10000, 100);
    if (shot)
        *shot = last;
    return seen;
}

} // namespace

class TestE2eViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void splashThenBoardThenNextThenEscape();
    void secondCopyShowsItsMessageAndEndsWhileTheFirstRunsOn();
    void withACompositorTheSplashFadesInAndOut();
    void withoutThePagePackageTheCanvasShowsTheBoard();

private:
    std::unique_ptr<QTemporaryDir> m_content;
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void TestE2eViewer::initTestCase() {
    QVERIFY2(QFile::exists(kNorvel), "build the norvel target first");
}

void TestE2eViewer::init() {
    // A fresh book and a private runtime folder (so a private "gun") per test.
    m_content = std::make_unique<QTemporaryDir>();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_content->isValid() && m_runtime->isValid());
    QVERIFY(makePrivateRuntimeDir(m_runtime->path()));
    norvel::test::FixtureBook book;
    QVERIFY(norvel::test::buildFixtureBook(m_content->path(), book));
}

void TestE2eViewer::splashThenBoardThenNextThenEscape() {
    XServer x;
    QVERIFY2(x.start(), qPrintable(x.error()));
    Program norvel(x, m_runtime->path());
    // Neither the command line nor a scale factor may change what is shown.
    norvel.setEnv("QT_SCALE_FACTOR", "2");
    QVERIFY(norvel.start(kNorvel, {"-platform", "offscreen", "-style", "fusion", "-reverse"},
                         m_content->path()));

    // The splash: bitmap 140 one to one, centred on the screen, before any main window.
    const QImage splash = norvel::loadBitmap(norvel::res::kBitmapSplash);
    QVERIFY2(!splash.isNull(), "bitmap 140 missing from the resources");
    const QPoint splashAt((XServer::kWidth - 800) / 2, (XServer::kHeight - 441) / 2);
    QImage shot;
    QVERIFY2(pollUntil(
                 [&] {
                     shot = x.grab();
                     return norvel::e2e::matchingShare(shot, splashAt, splash) > 0.99;
                 },
                 kStartMs, 50),
             qPrintable(norvel.output()));
    QElapsedTimer sinceSplash;
    sinceSplash.start();
    keepShot(shot, "1-splash");
    QVERIFY(x.findWindows(kMainTitle).isEmpty());

    // The board comes after the start pause, at its own size, centred.
    const QString window = x.waitForWindow(kMainTitle, kStartMs);
    QVERIFY2(!window.isEmpty(), qPrintable(norvel.output()));
    QVERIFY2(sinceSplash.elapsed() >= 2000, qPrintable(QString::number(sinceSplash.elapsed())));
    QRect geometry = x.windowGeometry(window);
    QCOMPARE(geometry.size(), kBoard);
    QCOMPARE(geometry.topLeft(), QPoint((XServer::kWidth - kBoard.width()) / 2,
                                        (XServer::kHeight - kBoard.height()) / 2));

    // Spread 1 on the canvas, the splash gone from above it, the board around it.
    QVERIFY(canvasShows(x, geometry, 1, &shot));
    keepShot(shot, "2-spread1");
    // The whole canvas is the picture: its corner pixels too.
    for (const QPoint corner :
         {kCanvas.topLeft(), kCanvas.topRight(), kCanvas.bottomLeft(), kCanvas.bottomRight()})
        QVERIFY2(norvel::test::colourNear(pixel(shot, geometry.topLeft() + corner),
                                          norvel::test::spreadColour(1)),
                 qPrintable(QStringLiteral("canvas corner %1,%2").arg(corner.x()).arg(corner.y())));
    const QImage board = norvel::loadBitmap(norvel::res::kBitmapBoard);
    QVERIFY(!board.isNull());
    const QImage boardTop = board.copy(0, 0, board.width(), 100);
    QVERIFY(pollUntil(
        [&] { return norvel::e2e::matchingShare(x.grab(), geometry.topLeft(), boardTop) > 0.99; },
        5000));
    QVERIFY(norvel::e2e::matchingShare(shot, splashAt, splash) < 0.5);

    // The Next sign turns to spread 2.
    x.click(window, kNextSign.x(), kNextSign.y());
    QVERIFY(canvasShows(x, geometry, 2, &shot));
    keepShot(shot, "3-spread2");

    // Escape ends the program, and with it the guard: a new start runs normally.
    x.key(window, "Escape");
    QVERIFY2(norvel.waitForExit(10000), "Escape did not end the program");
    QVERIFY(norvel.exitedNormally());
    QCOMPARE(norvel.exitCode(), 0);
    QVERIFY(pollUntil([&] { return x.findWindows(kMainTitle).isEmpty(); }, 5000));

    Program again(x, m_runtime->path());
    QVERIFY(again.start(kNorvel, {}, m_content->path()));
    const QString second = x.waitForWindow(kMainTitle, kStartMs);
    QVERIFY2(!second.isEmpty(), qPrintable(again.output()));
    QVERIFY(canvasShows(x, x.windowGeometry(second), 1));
    x.key(second, "Escape");
    QVERIFY(again.waitForExit(10000));
    QCOMPARE(again.exitCode(), 0);
}

void TestE2eViewer::secondCopyShowsItsMessageAndEndsWhileTheFirstRunsOn() {
    XServer x;
    QVERIFY2(x.start(), qPrintable(x.error()));
    Program first(x, m_runtime->path());
    QVERIFY(first.start(kNorvel, {}, m_content->path()));
    const QString window = x.waitForWindow(kMainTitle, kStartMs);
    QVERIFY2(!window.isEmpty(), qPrintable(first.output()));
    const QRect geometry = x.windowGeometry(window);
    QVERIFY(canvasShows(x, geometry, 1));
    x.click(window, kNextSign.x(), kNextSign.y());
    QVERIFY(canvasShows(x, geometry, 2));

    Program second(x, m_runtime->path());
    QVERIFY(second.start(kNorvel, {}, m_content->path()));
    const QString box = x.waitForWindow(kBoxCaption, kStartMs);
    QVERIFY2(!box.isEmpty(), qPrintable(second.output()));
    QImage shot = x.grab();
    keepShot(shot, "4-second-copy");
    // The refused copy has no window but its message: no splash, no board.
    QCOMPARE(x.findWindows(kMainTitle).size(), 1);
    QVERIFY(second.running());
    QCOMPARE(x.xdotool({"getwindowpid", box}).toLongLong(), second.processId());

    x.key(box, "Return");
    QVERIFY2(second.waitForExit(10000), "the refused copy did not end");
    QVERIFY(second.exitedNormally());
    QCOMPARE(second.exitCode(), 0);

    // The first copy is as it was: running, same place, still on spread 2.
    QVERIFY(first.running());
    QVERIFY(pollUntil([&] { return x.findWindows(kBoxCaption).isEmpty(); }, 5000));
    QCOMPARE(x.windowGeometry(window), geometry);
    QVERIFY(canvasShows(x, geometry, 2, &shot));
    keepShot(shot, "5-first-runs-on");
    x.key(window, "Escape");
    QVERIFY(first.waitForExit(10000));
    QCOMPARE(first.exitCode(), 0);
}

void TestE2eViewer::withACompositorTheSplashFadesInAndOut() {
    XServer x;
    QVERIFY2(x.start(), qPrintable(x.error()));
    CompositorStandIn compositor(x);
    QVERIFY(compositor.owns());
    Program norvel(x, m_runtime->path());
    QVERIFY(norvel.start(kNorvel, {}, m_content->path()));

    // Follow the splash's opacity from its first appearance to the main window.
    quint32 splash = 0;
    QVERIFY2(pollUntil(
                 [&] {
                     const QList<quint32> found = x.mappedWindowsSized(QSize(800, 441));
                     splash = found.isEmpty() ? 0 : found.first();
                     return splash != 0;
                 },
                 kStartMs, 10),
             qPrintable(norvel.output()));
    QList<qint64> fadeIn;
    QString window;
    QVERIFY(pollUntil(
        [&] {
            fadeIn.append(x.windowOpacity(splash));
            window = x.findWindows(kMainTitle).value(0);
            return !window.isEmpty();
        },
        kStartMs, 20));
    const auto partly = [](qint64 v) { return v >= 0 && v < 0xffffffffLL; };
    QVERIFY2(std::any_of(fadeIn.begin(), fadeIn.end(), partly), "no fade-in seen");
    // Never left see-through: fully opaque before the main window comes.
    const qint64 shownAt = fadeIn.last();
    QVERIFY2(shownAt == -1 || shownAt == 0xffffffffLL, qPrintable(QString::number(shownAt)));

    // Then it fades out over the board and goes.
    QList<qint64> fadeOut;
    QVERIFY(pollUntil(
        [&] {
            if (!x.mappedWindowsSized(QSize(800, 441)).contains(splash))
                return true;
            fadeOut.append(x.windowOpacity(splash));
            return false;
        },
        10000, 20));
    QVERIFY2(std::any_of(fadeOut.begin(), fadeOut.end(), partly), "no fade-out seen");
    QVERIFY(canvasShows(x, x.windowGeometry(window), 1));
    x.key(window, "Escape");
    QVERIFY(norvel.waitForExit(10000));
    QCOMPARE(norvel.exitCode(), 0);
}

void TestE2eViewer::withoutThePagePackageTheCanvasShowsTheBoard() {
    QVERIFY(QFile::remove(QDir(m_content->path()).filePath(norvel::book::kPagePackage)));
    XServer x;
    QVERIFY2(x.start(), qPrintable(x.error()));
    Program norvel(x, m_runtime->path());
    QVERIFY(norvel.start(kNorvel, {}, m_content->path()));
    const QString window = x.waitForWindow(kMainTitle, kStartMs);
    QVERIFY2(!window.isEmpty(), qPrintable(norvel.output()));
    const QRect geometry = x.windowGeometry(window);
    const QImage board = norvel::loadBitmap(norvel::res::kBitmapBoard);
    QVERIFY(!board.isNull());
    QImage shot;
    QVERIFY2(pollUntil(
                 [&] {
                     shot = x.grab();
                     return norvel::e2e::matchingShare(shot, geometry.topLeft() + kCanvas.topLeft(),
                                                       board.copy(kCanvas), 8) > 0.98;
                 },
                 10000, 100),
             "the canvas does not show the board beneath it");
    keepShot(shot, "no-page-package");
    norvel.kill();
}

QTEST_GUILESS_MAIN(TestE2eViewer)
#include "test_e2e_viewer.moc"
