// SPDX-License-Identifier: GPL-3.0-or-later
// The animation dialog and the full-screen window over a fixture book whose
// six unit packages are a real short video in the stored state: what shows,
// what plays, the hand-over, and after every path that ends, the packages
// back in the stored state byte for byte.

#define QTEST_QPA_MOUSE_HANDLING
#include "controls/my_slider_ctrl.h"
#include "logic/package/video_package_format.h"
#include "media/avplayer.h"
#include "package_fixtures.h"
#include "player/my_dialog_full.h"
#include "player/my_video_dialog.h"
#include "tests/support/fixture_book.h"
#include "tests/support/message_catcher.h"
#include "viewer/norvel_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvel::test;
namespace video = norvel::video;

namespace {

// Units count from 1 and the table from 0, so unit 1 reads entry 0. Callers must not pass 0.
QString unitPath(int unit) {
    return QString::fromLatin1(video::kUnitPackages[unit - 1]);
}

// Whether another copy of the program (another process) could take the
// package for its toggle right now.
bool anotherCopyCanTake(const QString& path) {
    // The name is encoded before the fork, because the child of a process with several threads
    // should make nothing but plain system calls; allocating there could hang on a lock another
    // thread held.
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = ::fork();
    // The child opens the file itself: flock belongs to the open file description, so a new one
    // competes with a lock held by this process, where an inherited one would share it. LOCK_NB
    // makes it answer at once, and _exit skips the exit handlers and destructors copied from the
    // parent. The lock goes when the child ends, so the question leaves nothing held.
    if (pid == 0) {
        const int fd = ::open(file.constData(), O_RDWR | O_CLOEXEC);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit code 0 means the lock was taken; a failed open, a refused lock or a child killed by a
    // signal all count as no.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Drives the real dialog and full-screen window with simulated input, then reads the package files
// from disk. Most tests keep the dialog in an inner block, because its destructor is what finally
// puts a playable package back; the files are checked after that block.
class TestVideoDialog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, and init() and cleanup() around each test and
    // each data row.
    void initTestCase();
    void init();
    void cleanup();

    void idleState();
    void unitStartsAndRefreshes();
    void playPauseHoldsThePosition();
    void unitRestartsAndSwitches();
    void seekingByScrollCode();
    void unitWithoutAPictureSaysSo_data();
    void unitWithoutAPictureSaysSo();
    void doubleClickBeforeAnyUnit();
    void enterDoesNothing();
    void escapeClosesLikeTheCloseBox();
    void handOverToFullScreen();
    void fullScreenEndWatch();
    void fullScreenEscape();

private:
    bool packagesStored() const;
    void runUnit(CMyVideoDialog& dialog, int unit);
    // The window is owned by the main window, not by the animation dialog, so the pointer stays
    // good after a dialog is gone and until cleanup().
    CMyDialogFull* full() const { return m_main->fullDialog(); }

    QTemporaryDir m_videoDir;
    // The clip as a playable file: what a unit package must hold on disk while it is open.
    QByteArray m_plain;
    // The same clip in the stored state: what init() writes to the unit packages and what they
    // must hold again at the end.
    QByteArray m_stored;
    std::unique_ptr<FixtureFolder> m_folder;
    std::unique_ptr<CNorvelDlg> m_main;
};

void TestVideoDialog::initTestCase() {
    // Tests hide and close windows while they still need the event loop; by default Qt would ask
    // the application to quit when the last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(m_videoDir.isValid());
    const QString clip = m_videoDir.filePath("clip.mp4");
    // The length of 4 seconds matters below: seek targets, slider ranges and waiting times are
    // worked out from it.
    QVERIFY(makeTestVideo(clip, 4));
    m_plain = readFile(clip);
    m_stored = storedFrom(m_plain);
}

// Builds everything anew for each test, so a package left playable by a failed test cannot affect
// the next. The book comes first, then the unit packages, and the main window last, so that it
// starts over a complete folder.
void TestVideoDialog::init() {
    m_folder = std::make_unique<FixtureFolder>();
    FixtureBook book;
    book.pictureSpreads = 2;
    QVERIFY(buildFixtureBook(m_folder->path(), book));
    // All units get the same bytes, so one array is enough to check them. A test that puts another
    // clip into a unit must compare that unit with its own bytes instead.
    for (int unit = 1; unit <= video::kUnitCount; ++unit)
        QVERIFY(writeFile(unitPath(unit), m_stored));
    m_main = std::make_unique<CNorvelDlg>();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Mivora"));
}

// Undoes init() in reverse: the main window goes while its folder still exists.
void TestVideoDialog::cleanup() {
    m_main.reset();
    m_folder.reset();
}

bool TestVideoDialog::packagesStored() const {
    for (int unit = 1; unit <= video::kUnitCount; ++unit)
        if (readFile(unitPath(unit)) != m_stored)
            return false;
    return true;
}

// Expects the player to be open as soon as the click returns, without waiting. This holds also for
// a unit whose picture cannot be shown. A failed check here leaves this helper alone; the test is
// marked failed but its caller runs on.
void TestVideoDialog::runUnit(CMyVideoDialog& dialog, int unit) {
    QTest::mouseClick(dialog.unitButton(unit), Qt::LeftButton);
    QVERIFY(dialog.playerOpen());
}

void TestVideoDialog::idleState() {
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        // Constructing the dialog is enough to hide the main window; it has not been shown yet.
        QVERIFY(m_main->isHidden());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Mivora动画"));
        QCOMPARE(dialog.size(), QSize(900, 592));
        // Centred over the main window, give or take the frame that the window system adds.
        QVERIFY((dialog.frameGeometry().center() - m_main->frameGeometry().center())
                    .manhattanLength() <= 8);
        QCOMPARE(dialog.videoArea()->geometry(), QRect(41, 35, 661, 475));
        QCOMPARE(dialog.slider()->geometry(), QRect(97, 521, 438, 14));
        const char* names[] = {"Unit One",  "Unit Two",  "Unit Three",
                               "Unit Four", "Unit Five", "Unit Six"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(dialog.unitButton(i + 1)->text(), QString::fromLatin1(names[i]));
            // The unit buttons stand 60 apart and are 50 high: unit 1 at y 50, unit 6 at 50 + 60 *
            // 5 = 350.
            QCOMPARE(dialog.unitButton(i + 1)->geometry(), QRect(717, 50 + 60 * i, 135, 50));
            QCOMPARE(dialog.unitButton(i + 1)->font().family(), QStringLiteral("Arial"));
            QCOMPARE(dialog.unitButton(i + 1)->font().pointSize(), 15);
        }
        QCOMPARE(dialog.playPauseButton()->text(), QStringLiteral("播放"));
        QCOMPARE(dialog.playPauseButton()->geometry(), QRect(717, 450, 135, 50));
        QVERIFY(!dialog.playPauseButton()->isEnabled());
        // The range before anything is opened. Opening a unit replaces it with the duration in
        // whole seconds.
        QCOMPARE(dialog.slider()->maximum(), 10000);
        QCOMPARE(dialog.slider()->value(), 0);
        QVERIFY(!dialog.refreshing());
        QVERIFY(dialog.videoPath().isEmpty());
        // The slider can be moved before anything has played.
        QTest::keyClick(dialog.slider(), Qt::Key_Right);
        dialog.close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(m_main->isVisible());
        QCOMPARE(dialog.player(), nullptr);
    }
    QVERIFY(packagesStored()); // stored on a never-played package changes nothing
}

void TestVideoDialog::unitStartsAndRefreshes() {
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        runUnit(dialog, 1);
        // The click has rewritten the package on disk from the stored to the playable state.
        QCOMPARE(readFile(unitPath(1)), m_plain);
        QVERIFY(!anotherCopyCanTake(unitPath(1))); // held while it plays
        QVERIFY(anotherCopyCanTake(unitPath(2)));
        QCOMPARE(dialog.videoPath(), QStringLiteral("./BK/51.dll"));
        QVERIFY(dialog.playPauseButton()->isEnabled());
        QCOMPARE(dialog.playPauseButton()->text(), QStringLiteral("暂停"));
        QVERIFY(dialog.refreshing());
        QCOMPARE(dialog.focusWidget(), dialog.slider()); // also when the window is not active
        // The cast drops the fraction, so a clip slightly shorter than 4 seconds gives 3; hence
        // the lower bound in the next check.
        QCOMPARE(dialog.slider()->maximum(), static_cast<int>(dialog.player()->duration()));
        QVERIFY(dialog.slider()->maximum() >= 3);
        // The refresh puts the knob at the playing point.
        QVERIFY(QTest::qWaitFor([&] { return dialog.slider()->value() >= 1; }, 4000));
        // The picture shows in the video area.
        const QImage frame = dialog.videoArea()->grab().toImage();
        // An area painted in a single colour fails both comparisons; one difference among the
        // three points is enough to show a picture.
        QVERIFY(frame.pixel(100, 100) != frame.pixel(500, 100) ||
                frame.pixel(100, 100) != frame.pixel(300, 400));
        dialog.close();
        QVERIFY(m_main->isVisible());
    }
    QVERIFY(packagesStored());
}

void TestVideoDialog::playPauseHoldsThePosition() {
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        dialog.show();
        runUnit(dialog, 1);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.player()->curr_play_time() > 1.0, 5000);
        QTest::mouseClick(dialog.playPauseButton(), Qt::LeftButton);
        QCOMPARE(dialog.playPauseButton()->text(), QStringLiteral("播放"));
        // Longer than one tick, so the slider has caught up with the paused time before its value
        // is taken as the one to hold.
        QTest::qWait(600);
        const int held = dialog.slider()->value();
        const double time = dialog.player()->curr_play_time();
        QTest::qWait(1100); // two ticks; the timer keeps running while paused
        QVERIFY(dialog.refreshing());
        QCOMPARE(dialog.slider()->value(), held);
        QVERIFY(std::abs(dialog.player()->curr_play_time() - time) < 0.05);
        QTest::mouseClick(dialog.playPauseButton(), Qt::LeftButton);
        QCOMPARE(dialog.playPauseButton()->text(), QStringLiteral("暂停"));
        QVERIFY(QTest::qWaitFor([&] { return dialog.player()->curr_play_time() > time + 0.3; }));
        dialog.close();
    }
    QVERIFY(packagesStored());
}

void TestVideoDialog::unitRestartsAndSwitches() {
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        dialog.show();
        runUnit(dialog, 1);
        // Playing past 0.8 s first makes the restart visible: the later check for less than 0.5 s
        // could not pass if the unit had simply gone on.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.player()->curr_play_time() > 0.8, 5000);
        // Pausing first means the second click on the unit must also bring the caption and the
        // running state back.
        QTest::mouseClick(dialog.playPauseButton(), Qt::LeftButton); // paused
        runUnit(dialog, 1); // closed and reopened from the start
        QCOMPARE(dialog.playPauseButton()->text(), QStringLiteral("暂停"));
        QVERIFY(dialog.refreshing());
        QVERIFY(dialog.player()->curr_play_time() < 0.5);
        QCOMPARE(readFile(unitPath(1)), m_plain); // playable twice changes nothing
        runUnit(dialog, 3);
        QCOMPARE(readFile(unitPath(3)), m_plain);
        QCOMPARE(dialog.videoPath(), QStringLiteral("./BK/53.dll"));
        QVERIFY(dialog.player()->duration() > 3.5);
        dialog.close();
    }
    // Covers both units played: unit 1, left by switching to unit 3, and unit 3, left by closing.
    QVERIFY(packagesStored());
}

// The slider counts in seconds, while a line step seeks by a fraction of the duration measured
// from the knob's new place. The steps build on each other: each key starts from where the one
// before left the knob.
void TestVideoDialog::seekingByScrollCode() {
    CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
    dialog.show();
    runUnit(dialog, 1);
    QTest::mouseClick(dialog.playPauseButton(), Qt::LeftButton); // paused, so times stay put
    const double duration = dialog.player()->duration();
    avplayer* player = dialog.player();
    // End moves the knob but does not seek.
    const double before = player->curr_play_time();
    // The knob goes to the maximum while the playing time must stay where it was.
    QTest::keyClick(dialog.slider(), Qt::Key_End);
    QTest::qWait(200);
    QVERIFY(std::abs(player->curr_play_time() - before) < 0.05);
    // Home, then a line step: 0.05 of the duration after the knob's new place (1 s).
    QTest::keyClick(dialog.slider(), Qt::Key_Home);
    QTest::keyClick(dialog.slider(), Qt::Key_Right);
    // With a duration of 4 s the knob at 1 gives 1 / 4 + 0.05 = 0.3 of the clip, which is 1.2 s.
    // The following Left gives 0 - 0.05, below the start, hence the clamp to 0.
    const double expected = (1.0 / duration + 0.05) * duration;
    QVERIFY2(QTest::qWaitFor([&] { return std::abs(player->curr_play_time() - expected) < 0.2; }),
             qPrintable(QString::number(player->curr_play_time())));
    // Left: the position back at 0, then 0.05 before it, clamped to the start.
    QTest::keyClick(dialog.slider(), Qt::Key_Left);
    QVERIFY(QTest::qWaitFor([&] { return player->curr_play_time() < 0.1; }));
    // Page Down seeks to the knob's place.
    QTest::keyClick(dialog.slider(), Qt::Key_PageDown);
    const int pos = dialog.slider()->value();
    // Without this the next check would prove nothing: the time is already near 0, so a knob left
    // at 0 would match without any seek.
    QVERIFY(pos > 0);
    QVERIFY(QTest::qWaitFor([&] { return std::abs(player->curr_play_time() - pos) < 0.2; }));
    dialog.close();
}

void TestVideoDialog::unitWithoutAPictureSaysSo_data() {
    // An 8192 x 8192 picture is more than the player shows.
    QTest::addColumn<bool>("withSound");
    QTest::addColumn<QString>("note");
    QTest::newRow("with its sound: the sound alone")
        << true << QStringLiteral("这个动画的画面无法显示，只播放声音");
    QTest::newRow("without sound: nothing") << false << QStringLiteral("这个动画无法播放");
}

void TestVideoDialog::unitWithoutAPictureSaysSo() {
    QFETCH(bool, withSound);
    QFETCH(QString, note);
    // Each row has its own file name, so neither reads the clip of the other.
    const QString clip = m_videoDir.filePath(withSound ? "huge.mp4" : "huge-mute.mp4");
    // Both sources are endless and are cut by -t 2 below. One frame a second keeps the encoding of
    // such large pictures short.
    QStringList streams{"-f", "lavfi", "-i", "color=c=blue:size=8192x8192:rate=1"};
    if (withSound)
        streams << QStringList{"-f", "lavfi", "-i", "sine=frequency=440"};
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + streams +
                               QStringList{"-t", "2", "-c:v", "libx264", "-preset", "ultrafast",
                                           "-pix_fmt", "yuv420p", "-c:a", "aac", clip});
    // Needs an ffmpeg program on the path; if it cannot start, the wait returns false and the test
    // fails here.
    QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    // Replaces what init() wrote for unit 2; unit 1 keeps the normal clip for the last part of the
    // test.
    QVERIFY(writeFile(unitPath(2), storedFrom(readFile(clip))));
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        runUnit(dialog, 2);
        QCOMPARE(dialog.videoArea()->text(), note);
        // The note stands on a dark area: nothing of the background shows.
        const QImage area = dialog.videoArea()->grab().toImage();
        // Counts bright points on a grid of 5 pixels. An area of 661 x 475 gives 133 x 95 = 12635
        // points, so fewer than 200 lit ones is under 2 percent: room for letters, not for a
        // background showing through.
        int lit = 0;
        for (int y = 0; y < area.height(); y += 5)
            for (int x = 0; x < area.width(); x += 5)
                lit += qGray(area.pixel(x, y)) > 40 ? 1 : 0;
        QVERIFY2(lit > 0 && lit < 200, qPrintable(QString::number(lit))); // the note's letters
        // Playing only where something plays: the sound's clock moves the knob.
        QCOMPARE(dialog.playPauseButton()->isEnabled(), withSound);
        QCOMPARE(dialog.playPauseButton()->text(),
                 withSound ? QStringLiteral("暂停") : QStringLiteral("播放"));
        if (withSound)
            QVERIFY(QTest::qWaitFor([&] { return dialog.slider()->value() >= 1; }, 4000));
        // A unit with its picture clears the note again.
        runUnit(dialog, 1);
        QVERIFY(dialog.videoArea()->text().isEmpty());
        QVERIFY(dialog.playPauseButton()->isEnabled());
        dialog.close();
    }
    // packagesStored() does not fit here, since unit 2 holds another clip than the rest.
    QCOMPARE(readFile(unitPath(2)), storedFrom(readFile(clip)));
}

void TestVideoDialog::doubleClickBeforeAnyUnit() {
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Must exist before the double-click that brings up the message.
        MessageCatcher catcher;
        QTest::mouseDClick(&dialog, Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(catcher.wait(1));
        QCOMPARE(catcher.last().text, QStringLiteral("请播放视频中双击动画，进入全屏"));
        QVERIFY(dialog.isVisible());
        QVERIFY(!full()->isVisible());
        // A refused hand-over leaves the dialog open, so the later close() is an ordinary one that
        // brings the main window back.
        QVERIFY(!dialog.handedOver());
        dialog.close();
    }
    QVERIFY(packagesStored());
}

void TestVideoDialog::enterDoesNothing() {
    CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A dialog button with the focus is normally clicked by Return. Here that would open unit 1,
    // so a closed player and an unchanged package show that the key was swallowed.
    dialog.unitButton(0 + 1)->setFocus();
    QTest::keyClick(dialog.unitButton(0 + 1), Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.playerOpen());
    QCOMPARE(readFile(unitPath(1)), m_stored);
    dialog.close();
}

void TestVideoDialog::escapeClosesLikeTheCloseBox() {
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        // exec() blocks until the dialog ends, so the steps are queued beforehand and run inside
        // its event loop.
        QTimer::singleShot(0, &dialog, [&] {
            runUnit(dialog, 2);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(dialog.player(), nullptr);
        QVERIFY(!dialog.playerOpen());
        QVERIFY(m_main->isVisible());
        // Closing ends the player but leaves the file playable; the destructor at the end of this
        // block stores it.
        QCOMPARE(readFile(unitPath(2)), m_plain); // stored when the dialog goes
    }
    QVERIFY(packagesStored());
}

void TestVideoDialog::handOverToFullScreen() {
    // Kept outside the block because it is compared with the full-screen player's time after the
    // dialog is gone.
    double handedAt = 0;
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        // As the animation button runs it: modally; the hand-over ends the run.
        QTimer::singleShot(0, &dialog, [&] {
            runUnit(dialog, 1);
            QVERIFY(QTest::qWaitFor([&] { return dialog.player()->curr_play_time() > 1.3; }, 5000));
            handedAt = dialog.player()->curr_play_time();
            QTest::mouseDClick(&dialog, Qt::LeftButton, {}, QPoint(300, 300));
        });
        dialog.exec();
        QVERIFY(dialog.handedOver());
        QCOMPARE(dialog.player(), nullptr);
        QVERIFY(!dialog.isVisible());
    }
    // The main window stays hidden and the package playable while the window plays.
    QVERIFY(m_main->isHidden());
    // Unlike after an ordinary close, the destroyed dialog must leave the package playable, since
    // the full-screen window is now playing from it.
    QCOMPARE(readFile(unitPath(1)), m_plain);
    CMyDialogFull* window = full();
    QVERIFY(window->isVisible());
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    QVERIFY(window->endWatchRunning());
    // Playback has to go on from the hand-over point, not from the start. The 0.3 s allows for a
    // seek that lands a little early.
    QVERIFY2(QTest::qWaitFor([&] { return window->player()->curr_play_time() >= handedAt - 0.3; }),
             qPrintable(QString::number(window->player()->curr_play_time())));
    // Waits for the window to have exactly one child widget, and a visible one.
    QVERIFY(QTest::qWaitFor([&] {
        return window->findChildren<QWidget*>().size() == 1 &&
               window->findChildren<QWidget*>().front()->isVisible();
    }));
    QVERIFY(!anotherCopyCanTake(unitPath(1))); // the full-screen player holds it now

    // A double-click closes it: the main window comes back, the packages are stored.
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
    QVERIFY(m_main->isVisible());
    // The window object still exists here, so it is its closing that stores the package, not its
    // destruction.
    QVERIFY(packagesStored());
    QVERIFY(anotherCopyCanTake(unitPath(1)));
    QVERIFY(!window->endWatchRunning());

    // A second hand-over shows the same window again, opened afresh.
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        dialog.show();
        runUnit(dialog, 1);
        // Calls the handler directly, with the dialog shown rather than run by exec(), so the
        // hand-over must work without a modal loop to end.
        dialog.OnVideoDblClk();
        QVERIFY(dialog.handedOver());
    }
    QVERIFY(window->isVisible());
    QCOMPARE(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    // A closed player reports a duration of 0, so this shows the reused window has opened the clip
    // again.
    QVERIFY(window->player()->duration() > 3.5);
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(packagesStored());
}

void TestVideoDialog::fullScreenEndWatch() {
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        dialog.show();
        runUnit(dialog, 1);
        // The argument is a fraction of the duration, not seconds: 0.6 * 4 = 2.4 s.
        dialog.player()->seek_to(0.6); // 2.4 s of 4: little is left
        // The seek takes effect after a delay. Handing over earlier could pass on a time near the
        // start and leave almost the whole clip to play.
        QVERIFY(QTest::qWaitFor([&] { return dialog.player()->curr_play_time() > 2.3; }));
        dialog.OnVideoDblClk();
    }
    CMyDialogFull* window = full();
    QVERIFY(window->isVisible());
    // Closes itself within a watch period of less than one second remaining.
    QVERIFY(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    QVERIFY(window->player()->duration() == 0.0); // closed
    QVERIFY(m_main->isVisible());
    QVERIFY(packagesStored());
}

void TestVideoDialog::fullScreenEscape() {
    {
        CMyVideoDialog dialog(m_main.get(), m_main->fullDialog());
        dialog.show();
        runUnit(dialog, 4);
        // Handed over right after opening, so nearly 4 s remain and the end watch does not close
        // the window before the keys are tried.
        dialog.OnVideoDblClk();
    }
    CMyDialogFull* window = full();
    QVERIFY(window->isVisible());
    QTest::keyClick(window, Qt::Key_Return); // nothing
    QVERIFY(window->isVisible());
    QTest::keyClick(window, Qt::Key_Escape);
    // Checked without waiting: Escape has to close the window before the key call returns.
    QVERIFY(!window->isVisible());
    QVERIFY(m_main->isVisible());
    QVERIFY(packagesStored());
}

// The test class with Q_OBJECT is defined in this source and not in a header, so the code moc
// generates for it has to be included after the class, as below.
QTEST_MAIN(TestVideoDialog)
#include "test_video_dialog.moc"
