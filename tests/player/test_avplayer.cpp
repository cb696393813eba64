// SPDX-License-Identifier: GPL-3.0-or-later
// The media player on a real short video: what the animation windows rely on.

// Mouse events go through the window, so they reach the widget that Qt picks
// at the point, as a real click would.
#define QTEST_QPA_MOUSE_HANDLING
#include "media/avplayer.h"
#include "package_fixtures.h"
#include "platform/video_package.h"
#include "tests/support/screen_grab.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int descriptorsOn(const QString& path) {
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return -1;
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    while (dirent* entry = ::readdir(dir)) {
        struct stat st {};
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        if (entry->d_name[0] != '.' && ::stat(link.constData(), &st) == 0 &&
            st.st_dev == file.st_dev && st.st_ino == file.st_ino)
            ++count;
    }
    ::closedir(dir);
    return count;
}

// Counts the double-clicks a widget itself receives.
class ClickTarget : public QWidget {
public:
    int doubleClicks = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
};

} // namespace

class TestAvPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nothingOpen();
    void durationRightAfterOpen();
    void playPauseSeek();
    void closeLetsGoOfTheFile();
    void secondPlayerOpensAStoppedFile();
    void packageHeldByAnotherCopy_data();
    void packageHeldByAnotherCopy();
    void drawsIntoTheWidget();
    void pictureKeepsItsProportions_data();
    void pictureKeepsItsProportions();
    void paintsIntoTheWindowAsIntoAnImage_data();
    void paintsIntoTheWindowAsIntoAnImage();
    void brokenFileIsNoCrash();

private:
    QTemporaryDir m_dir;
    QString m_video;
};

void TestAvPlayer::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_video = m_dir.filePath("clip.mp4");
    QVERIFY(norvel::test::makeTestVideo(m_video));
}

void TestAvPlayer::nothingOpen() {
    avplayer player;
    QCOMPARE(player.duration(), 0.0);
    QCOMPARE(player.curr_play_time(), 0.0);
    player.seek_to(0.5); // the slider can be moved before any unit has played
    player.pause();
    player.resume();
    QCOMPARE(player.close(), 0);
    QCOMPARE(player.duration(), 0.0);
}

void TestAvPlayer::durationRightAfterOpen() {
    avplayer player;
    player.open(QFile::encodeName(m_video).constData(), 0, 0);
    QVERIFY2(std::abs(player.duration() - 4.0) < 0.2,
             qPrintable(QString::number(player.duration())));
    QVERIFY(player.curr_play_time() < 0.1);
}

void TestAvPlayer::playPauseSeek() {
    avplayer player;
    player.open(QFile::encodeName(m_video).constData(), 0, 0);
    player.play(0);
    QVERIFY(QTest::qWaitFor([&] { return player.curr_play_time() > 0.3; }));

    player.pause();
    QTest::qWait(100);
    const double held = player.curr_play_time();
    QTest::qWait(500);
    QVERIFY(std::abs(player.curr_play_time() - held) < 0.05);

    player.seek_to(0.5);
    QVERIFY2(QTest::qWaitFor([&] { return std::abs(player.curr_play_time() - 2.0) < 0.25; }),
             qPrintable(QString::number(player.curr_play_time())));
    player.seek_to(std::nan(""));
    QTest::qWait(200);
    QVERIFY(std::abs(player.curr_play_time() - 2.0) < 0.25);
    player.seek_to(-3.0); // clamped to the start
    QVERIFY(QTest::qWaitFor([&] { return player.curr_play_time() < 0.1; }));

    player.resume();
    QVERIFY(QTest::qWaitFor([&] { return player.curr_play_time() > 0.3; }));
    player.play(0); // from the beginning again
    QVERIFY(QTest::qWaitFor([&] { return player.curr_play_time() < 0.2; }));
}

void TestAvPlayer::closeLetsGoOfTheFile() {
    avplayer player;
    player.open(QFile::encodeName(m_video).constData(), 0, 0);
    player.play(0);
    QTRY_VERIFY(player.curr_play_time() > 0.2);
    QVERIFY(descriptorsOn(m_video) > 0);
    player.close();
    QCOMPARE(descriptorsOn(m_video), 0);
    QCOMPARE(player.duration(), 0.0);
    QCOMPARE(player.curr_play_time(), 0.0);
    // The toggle can take its lock at once.
    const int fd = ::open(QFile::encodeName(m_video).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    // And the player opens it again afterwards.
    player.open(QFile::encodeName(m_video).constData(), 0, 0);
    QVERIFY(player.duration() > 3.5);
}

void TestAvPlayer::secondPlayerOpensAStoppedFile() {
    avplayer first;
    first.open(QFile::encodeName(m_video).constData(), 0, 0);
    first.play(0);
    QTRY_VERIFY(first.curr_play_time() > 0.2);
    first.stop();
    const double stoppedAt = first.curr_play_time();
    avplayer second;
    second.open(QFile::encodeName(m_video).constData(), 0, 0);
    QVERIFY(second.duration() > 3.5);
    second.play(0);
    second.seek_to(stoppedAt / second.duration());
    QVERIFY(QTest::qWaitFor([&] { return second.curr_play_time() >= stoppedAt; }));
}

void TestAvPlayer::packageHeldByAnotherCopy_data() {
    // Another copy's toggle holds the package exclusively while it rewrites
    // the head: for a moment, or (a stuck copy) for longer than a toggle waits.
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("plays");
    QTest::newRow("for a moment") << 200 << true;
    QTest::newRow("longer than a toggle waits") << 3 * norvel::video::kLockWaitMs << false;
}

void TestAvPlayer::packageHeldByAnotherCopy() {
    QFETCH(int, heldMs);
    QFETCH(bool, plays);
    const QByteArray path = QFile::encodeName(m_video);
    int locked[2];
    QCOMPARE(::pipe(locked), 0);
    const pid_t copy = ::fork();
    if (copy == 0) {
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        const char done = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
        if (::write(locked[1], &done, 1) != 1)
            ::_exit(1);
        ::usleep(static_cast<useconds_t>(heldMs) * 1000);
        ::_exit(0);
    }
    char done = 0;
    QCOMPARE(::read(locked[0], &done, 1), ssize_t{1});
    ::close(locked[0]);
    ::close(locked[1]);
    QCOMPARE(done, char{1});
    avplayer player;
    const int opened = player.open(path.constData(), 0, 0);
    QCOMPARE(opened == 0, plays);
    QCOMPARE(player.isOpen(), plays);
    QCOMPARE(player.duration() > 3.5, plays);
    if (!plays) {
        // Nothing is read and nothing of the package is held.
        QCOMPARE(descriptorsOn(m_video), 0);
        QCOMPARE(player.play(0), -1);
        QCOMPARE(player.curr_play_time(), 0.0);
    }
    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);
    // Once the other copy lets go, the package plays.
    QCOMPARE(player.open(path.constData(), 0, 0), 0);
    QVERIFY(player.duration() > 3.5);
    player.close();
}

// The share of sampled pixels in `band` of `shot` that are not black.
static double litShare(const QImage& shot, const QRect& band) {
    int lit = 0, all = 0;
    for (int y = band.top(); y <= band.bottom(); y += 3)
        for (int x = band.left(); x <= band.right(); x += 3, ++all)
            lit += (shot.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    return all == 0 ? 0.0 : double(lit) / all;
}

void TestAvPlayer::pictureKeepsItsProportions_data() {
    // The clip is 4:3; the bars are where the area has room to spare.
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("bar");
    QTest::addColumn<QRect>("picture");
    QTest::newRow("wide area") << QSize(400, 150) << QRect(0, 0, 90, 150)
                               << QRect(110, 10, 180, 130);
    QTest::newRow("tall area") << QSize(200, 400) << QRect(0, 0, 200, 120)
                               << QRect(10, 140, 180, 120);
}

void TestAvPlayer::pictureKeepsItsProportions() {
    QFETCH(QSize, area);
    QFETCH(QRect, bar);
    QFETCH(QRect, picture);
    QWidget window;
    window.resize(500, 500);
    auto* target = new QWidget(&window);
    target->setGeometry(QRect(QPoint(0, 0), area));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    avplayer player;
    player.subclasswindow(target, 0);
    QCOMPARE(player.open(QFile::encodeName(m_video).constData(), 0, 0), 0);
    player.play(0);
    // The widget's own background is not black: black bars are the surface's.
    QTRY_COMPARE(litShare(target->grab().toImage(), bar), 0.0);
    QVERIFY(litShare(target->grab().toImage(), picture) > 0.8);

    // Paused, the area grows to twice its size (as the full screen does):
    // the same frame is shown again, fitted to the new size.
    player.pause();
    QTest::qWait(100);
    target->resize(area * 2);
    const QRect twiceBar(bar.topLeft() * 2, bar.size() * 2);
    const QRect twicePicture(picture.topLeft() * 2, picture.size() * 2);
    QTRY_COMPARE(litShare(target->grab().toImage(), twiceBar), 0.0);
    QVERIFY(litShare(target->grab().toImage(), twicePicture) > 0.8);
    player.close();
}

void TestAvPlayer::drawsIntoTheWidget() {
    QWidget window;
    window.resize(400, 300);
    auto* area = new ClickTarget;
    area->setParent(&window);
    area->setGeometry(20, 10, 330, 250);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage before = area->grab().toImage();

    avplayer player;
    player.subclasswindow(area, 0);
    player.open(QFile::encodeName(m_video).constData(), 0, 0);
    player.play(0);
    QImage frame;
    const auto colourCount = [&] {
        frame = area->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < frame.height(); y += 7)
            for (int x = 0; x < frame.width(); x += 7)
                colours.insert(frame.pixel(x, y) & 0xFFFFFF);
        return colours.size();
    };
    QTRY_VERIFY2(colourCount() > 8, qPrintable(QString::number(colourCount())));
    QVERIFY(frame != before);

    // The widget under the picture still gets its own double-clicks.
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(area->doubleClicks, 1);

    player.close();
    player.unsubclasswindow(area);
    QCOMPARE(area->findChildren<QWidget*>().size(), 0);
}

void TestAvPlayer::paintsIntoTheWindowAsIntoAnImage_data() {
    // 320 x 240 in an area 247 high shows at 329 x 247: planes scaled before
    // the colours, a width that is no whole number of the converter's
    // 16-pixel blocks, an odd row count, and the picture written straight
    // into the window's rows. The block past the picture's last column fits
    // in an 11-pixel bar, not in a 6-pixel one.
    QTest::addColumn<int>("areaWidth");
    QTest::addColumn<int>("left"); // where the picture starts
    QTest::newRow("narrow bar: the last columns apart") << 340 << 5;
    QTest::newRow("wide bar: the last block into it") << 350 << 10;
}

void TestAvPlayer::paintsIntoTheWindowAsIntoAnImage() {
    // A grab paints through an image instead: both must agree, bars included.
    QFETCH(int, areaWidth);
    QFETCH(int, left);
    QWidget window;
    window.resize(400, 300);
    auto* area = new QWidget(&window);
    area->setGeometry(20, 10, areaWidth, 247);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    avplayer player;
    player.subclasswindow(area, 0);
    QCOMPARE(player.open(QFile::encodeName(m_video).constData(), 0, 0), 0);
    player.play(0);
    QTRY_VERIFY(player.curr_play_time() > 0.5);
    // Playing pictures repaint the picture and the strip beside it alone.
    QTest::qWait(200);
    player.pause();
    QTest::qWait(100);
    const QImage playing = norvel::test::shownImage(area).convertToFormat(QImage::Format_RGB32);
    window.repaint();
    const QImage shown = norvel::test::shownImage(area).convertToFormat(QImage::Format_RGB32);
    const QImage grabbed = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), grabbed.size());
    QVERIFY(litShare(shown, QRect(left + 1, 1, 327, 245)) > 0.8);
    QVERIFY(litShare(shown, QRect(left, 246, 329, 1)) > 0.5); // the last row, made apart
    int differing = 0;
    int litInBars = 0; // nothing may be left past the picture
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != grabbed.pixel(x, y) ? 1 : 0;
            const bool bar = x < left || x >= left + 329;
            litInBars += bar && ((shown.pixel(x, y) & 0xFFFFFF) != 0 ||
                                 (playing.pixel(x, y) & 0xFFFFFF) != 0)
                             ? 1
                             : 0;
        }
    QCOMPARE(differing, 0);
    QCOMPARE(litInBars, 0);
    player.close();
}

void TestAvPlayer::brokenFileIsNoCrash() {
    // A package still in its stored state is no valid video.
    const QString stored = m_dir.filePath("stored.dll");
    QByteArray bytes = norvel::test::readFile(m_video);
    QVERIFY(norvel::test::writeFile(stored, norvel::test::storedFrom(bytes)));
    avplayer player;
    player.open(QFile::encodeName(stored).constData(), 0, 0);
    player.play(0);
    player.seek_to(0.5);
    QTest::qWait(200);
    (void)player.duration();
    (void)player.curr_play_time();
    player.close();
    QCOMPARE(descriptorsOn(stored), 0);
    player.open(QFile::encodeName(m_dir.filePath("missing.mp4")).constData(), 0, 0);
    QCOMPARE(player.duration(), 0.0);
}

QTEST_MAIN(TestAvPlayer)
#include "test_avplayer.moc"
