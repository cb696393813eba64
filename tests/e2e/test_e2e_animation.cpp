// SPDX-License-Identifier: GPL-3.0-or-later
// The animation dialog of the real program in a real X server, over a book
// whose Unit One package is a short real video in the stored state: the video
// shows in the dialog, a double-click hands it over to the full-screen window,
// which shows it too and closes itself at the end; Escape in the dialog comes
// back the same way. Every path leaves the program running, the main window
// shown and the package stored byte for byte. Screenshots land in
// <build>/e2e-shots/.

#include "logic/package/resource_ids.h"
#include "logic/package/video_package_format.h"
#include "platform/own_resources.h"
#include "tests/e2e/x_session.h"
#include "tests/player/package_fixtures.h"
#include "tests/support/fixture_book.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

using norvel::e2e::makePrivateRuntimeDir;
using norvel::e2e::pollUntil;
using norvel::e2e::Program;
using norvel::e2e::XServer;
namespace video = norvel::video;

namespace {

const QString kNorvel = QStringLiteral(NORVEL_BINARY_DIR "/norvel");
const QString kMainTitle = QStringLiteral("^Mivora$");
const QString kDialogTitle = QStringLiteral("^Mivora动画$");
constexpr QSize kScreen(XServer::kWidth, XServer::kHeight);
// On the board: the animation sign at 21, 427, 63 x 29.
constexpr QPoint kAnimationSign(21 + 31, 427 + 14);
// In the dialog: the video area and the Unit One button.
const QRect kVideoArea(41, 35, 661, 475);
constexpr QPoint kUnitOne(717 + 67, 50 + 25);
// Long enough that, on a loaded machine, the full-screen window still has
// more than its one-second end margin left when the test looks at it.
constexpr int kClipSeconds = 8;
// Generous: the sanitizer build starts slowly.
constexpr int kStartMs = 30000;

void keepShot(const QImage& shot, const QString& name) {
    const QString dir = QStringLiteral(NORVEL_BINARY_DIR "/e2e-shots");
    QDir().mkpath(dir);
    shot.save(dir + '/' + name + ".png");
}

// Share of the pixels of `area` in `shot` that are not black.
double litShare(const QImage& shot, const QRect& area) {
    const QRect r = area & shot.rect();
    if (r.isEmpty())
        return 0.0;
    qint64 lit = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) > 48)
                ++lit;
        }
    return static_cast<double>(lit) / (static_cast<double>(r.width()) * r.height());
}

} // namespace

class TestE2eAnimation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fullScreenShowsTheVideoAndEndsByItself();
    void escapeInTheDialogAfterPlaying();
    void endOfSessionStoresThePackage_data();
    void endOfSessionStoresThePackage();

private:
    // Starts the program and opens the dialog with Unit One playing in it;
    // the dialog's window id.
    QString startUnitOne();
    bool packageStored() const;
    // Waits until the dialog shows the video and the package is playable.
    bool playsInTheDialog(const QString& dialog) const;
    // Double-clicks the video area; true once the full-screen window is up.
    bool handOver(const QString& dialog) const;
    void endProgram();

    QTemporaryDir m_clipDir;
    QByteArray m_stored;
    std::unique_ptr<QTemporaryDir> m_content;
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<XServer> m_x;
    std::unique_ptr<Program> m_norvel;
    QImage m_background;
};

void TestE2eAnimation::initTestCase() {
    QVERIFY2(QFile::exists(kNorvel), "build the norvel target first");
    QVERIFY(m_clipDir.isValid());
    const QString clip = m_clipDir.filePath("clip.mp4");
    QVERIFY2(norvel::test::makeTestVideo(clip, kClipSeconds), "ffmpeg could not make the clip");
    m_stored = norvel::test::storedFrom(norvel::test::readFile(clip));
    QCOMPARE(static_cast<std::uint8_t>(m_stored.at(0)), video::kStoredMarker);
    m_background = norvel::loadBitmap(norvel::res::kBitmapVideoBackground);
    QVERIFY2(!m_background.isNull(), "bitmap 153 missing from the resources");
}

void TestE2eAnimation::init() {
    m_content = std::make_unique<QTemporaryDir>();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_content->isValid() && m_runtime->isValid());
    QVERIFY(makePrivateRuntimeDir(m_runtime->path()));
    QVERIFY(norvel::test::buildFixtureBook(m_content->path(), norvel::test::FixtureBook{}));
    // All six units get the clip, stored: only Unit One is played.
    for (const char* package : video::kUnitPackages)
        QVERIFY(norvel::test::writeFile(QDir(m_content->path()).filePath(package), m_stored));
    m_x = std::make_unique<XServer>();
    QVERIFY2(m_x->start(), qPrintable(m_x->error()));
}

void TestE2eAnimation::cleanup() {
    m_norvel.reset(); // kills the program if it still runs
    m_x.reset();      // then the server
}

bool TestE2eAnimation::packageStored() const {
    const QString path = QDir(m_content->path()).filePath(video::kUnitPackages[0]);
    return norvel::test::readFile(path) == m_stored;
}

bool TestE2eAnimation::playsInTheDialog(const QString& dialog) const {
    const QRect area = kVideoArea.translated(m_x->windowGeometry(dialog).topLeft());
    return pollUntil([&] { return litShare(m_x->grab(), area) > 0.5 && !packageStored(); }, 10000,
                     100);
}

bool TestE2eAnimation::handOver(const QString& dialog) const {
    const QPoint centre = kVideoArea.center();
    m_x->xdotool({"mousemove", "--window", dialog, QString::number(centre.x()),
                  QString::number(centre.y())});
    m_x->xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    return pollUntil([&] { return !m_x->mappedWindowsSized(kScreen).isEmpty(); }, 5000);
}

QString TestE2eAnimation::startUnitOne() {
    m_norvel = std::make_unique<Program>(*m_x, m_runtime->path());
    if (!m_norvel->start(kNorvel, {}, m_content->path()))
        return {};
    const QString main = m_x->waitForWindow(kMainTitle, kStartMs);
    if (main.isEmpty())
        return {};
    m_x->click(main, kAnimationSign.x(), kAnimationSign.y());
    const QString dialog = m_x->waitForWindow(kDialogTitle, 10000);
    if (dialog.isEmpty())
        return {};
    // The dialog hides the main window while it runs.
    if (!pollUntil([&] { return m_x->findWindows(kMainTitle).isEmpty(); }, 5000))
        return {};
    m_x->click(dialog, kUnitOne.x(), kUnitOne.y());
    return dialog;
}

void TestE2eAnimation::endProgram() {
    // The program runs on after the dialog; Escape on the board ends it.
    QVERIFY(m_norvel->running());
    const QString main = m_x->waitForWindow(kMainTitle, 5000);
    QVERIFY(!main.isEmpty());
    m_x->key(main, "Escape");
    QVERIFY2(m_norvel->waitForExit(10000), "Escape did not end the program");
    QVERIFY(m_norvel->exitedNormally());
    QCOMPARE(m_norvel->exitCode(), 0);
    QVERIFY(packageStored());
}

void TestE2eAnimation::fullScreenShowsTheVideoAndEndsByItself() {
    const QString dialog = startUnitOne();
    QVERIFY2(!dialog.isEmpty(), qPrintable(m_norvel->output()));
    const QRect geometry = m_x->windowGeometry(dialog);
    QCOMPARE(geometry.size(), m_background.size());

    // The video area shows the picture, not the background bitmap there.
    const QImage areaBackground = m_background.copy(kVideoArea);
    QImage shot;
    QVERIFY2(pollUntil(
                 [&] {
                     shot = m_x->grab();
                     return norvel::e2e::matchingShare(shot,
                                                       geometry.topLeft() + kVideoArea.topLeft(),
                                                       areaBackground, 8) < 0.2 &&
                            litShare(shot, kVideoArea.translated(geometry.topLeft())) > 0.5;
                 },
                 10000, 100),
             "no video in the dialog");
    keepShot(shot, "animation-1-dialog");
    QTest::qWait(800);

    // The double-click hands over to the full-screen window, which shows the video too.
    QVERIFY2(handOver(dialog), "no full-screen window");
    QVERIFY(m_x->findWindows(kDialogTitle).isEmpty());
    QVERIFY2(pollUntil(
                 [&] {
                     shot = m_x->grab();
                     return litShare(shot, QRect(QPoint(), kScreen)) > 0.5;
                 },
                 3000, 50),
             "the full-screen window stays black");
    keepShot(shot, "animation-2-full-screen");
    QVERIFY(!packageStored()); // playable while it plays

    // The end watch closes it before the clip's end: the board comes back, the package is stored.
    QVERIFY2(pollUntil([&] { return m_x->mappedWindowsSized(kScreen).isEmpty(); },
                       (kClipSeconds + 5) * 1000, 100),
             "the full-screen window did not close itself");
    QVERIFY(!m_x->waitForWindow(kMainTitle, 5000).isEmpty());
    QVERIFY(pollUntil([&] { return packageStored(); }, 5000));
    keepShot(m_x->grab(), "animation-3-back");
    endProgram();
}

void TestE2eAnimation::escapeInTheDialogAfterPlaying() {
    const QString dialog = startUnitOne();
    QVERIFY2(!dialog.isEmpty(), qPrintable(m_norvel->output()));
    QVERIFY(playsInTheDialog(dialog));
    QTest::qWait(500);

    m_x->key(dialog, "Escape");
    QVERIFY2(pollUntil([&] { return m_x->findWindows(kDialogTitle).isEmpty(); }, 5000),
             "Escape did not close the dialog");
    QVERIFY(!m_x->waitForWindow(kMainTitle, 5000).isEmpty());
    QVERIFY(pollUntil([&] { return packageStored(); }, 5000));
    QVERIFY(m_x->mappedWindowsSized(kScreen).isEmpty());
    endProgram();
}

void TestE2eAnimation::endOfSessionStoresThePackage_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM while the dialog plays") << false << int(SIGTERM);
    QTest::newRow("SIGTERM in full screen") << true << int(SIGTERM);
    QTest::newRow("SIGHUP while the dialog plays") << false << int(SIGHUP);
}

void TestE2eAnimation::endOfSessionStoresThePackage() {
    QFETCH(bool, fullScreen);
    QFETCH(int, signalNumber);
    const QString dialog = startUnitOne();
    QVERIFY2(!dialog.isEmpty(), qPrintable(m_norvel->output()));
    QVERIFY(playsInTheDialog(dialog));
    if (fullScreen) {
        QVERIFY2(handOver(dialog), "no full-screen window");
    }
    QTest::qWait(300);
    QVERIFY(!packageStored());

    ::kill(static_cast<pid_t>(m_norvel->processId()), signalNumber);
    QVERIFY2(m_norvel->waitForExit(10000), "the signal did not end the program");
    QVERIFY2(m_norvel->exitedNormally(), "killed by the signal rather than ending by itself");
    QCOMPARE(m_norvel->exitCode(), 0);
    QVERIFY(packageStored());
}

QTEST_GUILESS_MAIN(TestE2eAnimation)
#include "test_e2e_animation.moc"
