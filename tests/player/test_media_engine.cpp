// SPDX-License-Identifier: GPL-3.0-or-later
// The player's decoding and timing without a window: the pace of the
// playing point, the sound kept with it, pictures after a seek while held,
// the end, and files with only pictures or only sound. A loop stands in for
// the display, taking the pictures as they become due.

#include "package_fixtures.h"
#include "media/media_engine.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cmath>

using norvel::media::MediaEngine;
using norvel::media::PicturePtr;

namespace {

// Takes the due pictures for `ms`, as the display would; returns how many were shown.
int display(MediaEngine& engine, int ms, PicturePtr* last = nullptr) {
    int shown = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        double wait = 0.0;
        if (PicturePtr picture = engine.takeDue(&wait)) {
            ++shown;
            if (last != nullptr)
                *last = picture;
        }
        QThread::msleep(2);
    }
    return shown;
}

bool makeClip(const QString& path, const QStringList& streams) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + streams + QStringList{path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

} // namespace

class TestMediaEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void playsAtTheWallClockPaceWithItsSound();
    void holdKeepsPictureAndSound();
    void seekWhileHeldShowsThePictureThere();
    void stopsAtTheEnd();
    void onlyPicturesOrOnlySound_data();
    void onlyPicturesOrOnlySound();
    void notAVideo_data();
    void notAVideo();

private:
    QTemporaryDir m_dir;
    QString m_clip;
};

void TestMediaEngine::initTestCase() {
    // A sound device that takes the sound at the real pace, on any machine.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QVERIFY(m_dir.isValid());
    m_clip = m_dir.filePath("clip.mp4");
    QVERIFY(norvel::test::makeTestVideo(m_clip, 3));
}

void TestMediaEngine::playsAtTheWallClockPaceWithItsSound() {
    std::atomic<int> wakes{0};
    MediaEngine engine([&] { ++wakes; });
    QVERIFY(engine.open(m_clip.toLocal8Bit().constData()));
    QVERIFY(std::abs(engine.duration() - 3.0) < 0.1);
    QCOMPARE(engine.position(), 0.0);
    engine.run();
    const int shown = display(engine, 1500);
    const double at = engine.position();
    QVERIFY2(std::abs(at - 1.5) < 0.1, qPrintable(QString::number(at)));
    // 25 pictures a second: a few may come late on a loaded machine, none twice.
    QVERIFY2(shown >= 30 && shown <= 39, qPrintable(QString::number(shown)));
    QVERIFY(wakes > 0);
    const double sound = engine.soundPoint();
    QVERIFY2(std::abs(sound - engine.position()) < 0.1,
             qPrintable(QStringLiteral("sound %1, picture %2").arg(sound).arg(engine.position())));
}

void TestMediaEngine::holdKeepsPictureAndSound() {
    MediaEngine engine({});
    QVERIFY(engine.open(m_clip.toLocal8Bit().constData()));
    engine.run();
    display(engine, 600);
    engine.hold();
    const double held = engine.position();
    const double sound = engine.soundPoint();
    // The picture of the held point itself may still come (a slow decoder,
    // as under the sanitizers, brings it after the hold); then nothing more.
    QVERIFY(display(engine, 100) <= 1);
    QCOMPARE(display(engine, 400), 0); // nothing new becomes due while held
    QCOMPARE(engine.position(), held);
    QVERIFY(std::abs(engine.soundPoint() - sound) < 0.03);
    engine.run();
    QVERIFY(display(engine, 300) > 0);
    QVERIFY(engine.position() > held + 0.2);
}

void TestMediaEngine::seekWhileHeldShowsThePictureThere() {
    MediaEngine engine({});
    QVERIFY(engine.open(m_clip.toLocal8Bit().constData()));
    PicturePtr first;
    display(engine, 300, &first); // the first picture shows while held at the start
    QVERIFY(first);
    QCOMPARE(first->time, 0.0);
    // 0.516 lies just before a picture (0.52): the one before it (0.48) ends at the
    // point, so the first shown comes after the point, yet shows while held.
    for (double to : {2.0, 0.52, 0.516, 2.96}) {
        engine.seek(to);
        QCOMPARE(engine.position(), to);
        PicturePtr there;
        display(engine, 400, &there);
        QVERIFY2(there && std::abs(there->time - to) < 0.04,
                 qPrintable(QStringLiteral("to %1: %2").arg(to).arg(there ? there->time : -1)));
    }
    engine.seek(99.0); // clamped to the length
    QVERIFY(std::abs(engine.position() - engine.duration()) < 1e-9);
}

void TestMediaEngine::stopsAtTheEnd() {
    MediaEngine engine({});
    QVERIFY(engine.open(m_clip.toLocal8Bit().constData()));
    engine.seek(2.5);
    engine.run();
    PicturePtr last;
    display(engine, 1200, &last);
    QCOMPARE(engine.position(), engine.duration());
    QVERIFY(last && last->time > 2.9); // the last picture stays
    QCOMPARE(display(engine, 200), 0);
    // From the end a seek plays again.
    engine.seek(1.0);
    QVERIFY(display(engine, 300) > 0);
    QVERIFY(engine.position() > 1.1 && engine.position() < 1.5);
}

void TestMediaEngine::onlyPicturesOrOnlySound_data() {
    QTest::addColumn<QStringList>("streams");
    QTest::addColumn<bool>("pictures");
    QTest::newRow("pictures") << QStringList{"-f",       "lavfi",
                                             "-i",       "testsrc=size=160x120:rate=25",
                                             "-t",       "2",
                                             "-c:v",     "libx264",
                                             "-pix_fmt", "yuv420p"}
                              << true;
    QTest::newRow("sound") << QStringList{"-f", "lavfi", "-i",   "sine=frequency=440",
                                          "-t", "2",     "-c:a", "aac"}
                           << false;
}

void TestMediaEngine::onlyPicturesOrOnlySound() {
    QFETCH(QStringList, streams);
    QFETCH(bool, pictures);
    const QString path = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".mp4"));
    QVERIFY(makeClip(path, streams));
    MediaEngine engine({});
    QVERIFY(engine.open(path.toLocal8Bit().constData()));
    QVERIFY(std::abs(engine.duration() - 2.0) < 0.1);
    engine.run();
    const int shown = display(engine, 500);
    QVERIFY(std::abs(engine.position() - 0.5) < 0.1);
    QCOMPARE(shown > 0, pictures);
    QCOMPARE(engine.soundPoint() >= 0.0, !pictures);
}

void TestMediaEngine::notAVideo_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("just some words, no pictures\n");
    QTest::newRow("stored package") << norvel::test::storedFrom(norvel::test::plainPackage(4096));
}

void TestMediaEngine::notAVideo() {
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("not.mp4");
    QVERIFY(norvel::test::writeFile(path, bytes));
    MediaEngine engine({});
    QVERIFY(!engine.open(path.toLocal8Bit().constData()));
    QVERIFY(!engine.isOpen());
    QCOMPARE(engine.duration(), 0.0);
    double wait = 0.0;
    QVERIFY(!engine.takeDue(&wait));
    engine.run();
    engine.seek(1.0);
    QCOMPARE(engine.position(), 0.0);
    // Not a regular file: refused without blocking.
    QVERIFY(!engine.open(m_dir.path().toLocal8Bit().constData()));
}

QTEST_GUILESS_MAIN(TestMediaEngine)
#include "test_media_engine.moc"
