// SPDX-License-Identifier: GPL-3.0-or-later
// The player's decoding and timing without a window, on a clock the test
// moves on and a sound sink that records what it plays: which picture is
// due at every point, how much sound is queued, the sound kept whole and
// with the pictures while the device's pace drifts, the hold, seeks, the
// end, and files with only pictures or only sound. One check plays on the
// steady clock and an SDL device with the engine's own thread.

#include "engine_fakes.h"
#include "media/media_engine.h"
#include "package_fixtures.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cmath>

using norvel::media::MediaEngine;
using norvel::media::PicturePtr;
using norvel::test::RecordingSink;
using norvel::test::SoundRecord;
using norvel::test::TestClock;

namespace {

constexpr double kStep = 0.005; // the display looks this often
constexpr int kRate = 48000;    // the bursts clip's sound
constexpr double kFrame = 0.04; // and its pictures' length

bool makeClip(const QString& path, const QStringList& streams) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + streams + QStringList{path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// An engine without a thread on a test clock and a recording sink.
struct Rig {
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<SoundRecord> record = std::make_shared<SoundRecord>();
    std::unique_ptr<MediaEngine> engine;
    int shown = 0;
    PicturePtr last;

    explicit Rig(double pace = 1.0) {
        norvel::media::MediaOutputs outputs;
        outputs.clock = clock;
        outputs.makeSound = [clock = clock, record = record, pace] {
            return std::make_unique<RecordingSink>(clock, record, pace);
        };
        outputs.ownThread = false;
        engine = std::make_unique<MediaEngine>(std::function<void()>(), std::move(outputs));
    }
    bool open(const QString& path) {
        const bool opened = engine->open(path.toLocal8Bit().constData());
        engine->catchUp();
        return opened;
    }
    // Takes what is due now, as the display does.
    void look() {
        double wait = 0.0;
        if (PicturePtr picture = engine->takeDue(&wait)) {
            ++shown;
            last = picture;
        }
    }
    // Moves the clock on by `seconds` in display steps, decoding and looking
    // at each; `each` runs after every step.
    template <typename Each> void play(double seconds, Each each) {
        const int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) {
            clock->advance(kStep);
            engine->catchUp();
            look();
            each();
        }
    }
    void play(double seconds) {
        play(seconds, [] {});
    }
};

// The runs of silent frames in `frames` (interleaved stereo) of at least
// `shortest` frames: where each starts and how long it is.
struct Run {
    std::size_t start = 0;
    std::size_t length = 0;
};
std::vector<Run> silentRuns(const std::vector<std::int16_t>& frames, std::size_t shortest) {
    std::vector<Run> runs;
    std::size_t begin = 0;
    bool inRun = false;
    const std::size_t count = frames.size() / 2;
    for (std::size_t i = 0; i <= count; ++i) {
        const bool silent = i < count && frames[2 * i] == 0 && frames[2 * i + 1] == 0;
        if (silent && !inRun) {
            begin = i;
            inRun = true;
        } else if (!silent && inRun) {
            if (i - begin >= shortest)
                runs.push_back({begin, i - begin});
            inRun = false;
        }
    }
    return runs;
}

} // namespace

class TestMediaEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void picturesDueOnTheClockWithTheirSound();
    void holdKeepsPictureAndSound();
    void seekWhileHeldShowsThePictureThere_data();
    void seekWhileHeldShowsThePictureThere();
    void stopsAtTheEnd();
    void soundStaysWholeAndWithThePictures_data();
    void soundStaysWholeAndWithThePictures();
    void soundMeetsThePicturesAfterTheDeviceRanDry();
    void onlyPicturesOrOnlySound_data();
    void onlyPicturesOrOnlySound();
    void notAVideo_data();
    void notAVideo();
    void playsOnTheSteadyClockAndADevice();

private:
    QTemporaryDir m_dir;
    QString m_bursts; // 20 s: pictures, and a tone that pauses 0.1 s before every whole second
    QString m_clip;   // the unit videos' kind: H.264 and AAC
};

void TestMediaEngine::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_bursts = m_dir.filePath("bursts.mov");
    const QString tone = QStringLiteral("0.5*sin(2*PI*440*t)*lt(mod(t\\,1)\\,0.9)");
    QVERIFY(
        makeClip(m_bursts, {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-f", "lavfi", "-i",
                            QStringLiteral("aevalsrc=%1|%1:s=48000").arg(tone), "-t", "20", "-c:v",
                            "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le"}));
    m_clip = m_dir.filePath("clip.mp4");
    QVERIFY(norvel::test::makeTestVideo(m_clip, 3));
}

void TestMediaEngine::picturesDueOnTheClockWithTheirSound() {
    Rig rig;
    QVERIFY(rig.open(m_bursts));
    QVERIFY(std::abs(rig.engine->duration() - 20.0) < 1e-6);
    QCOMPARE(rig.engine->position(), 0.0);
    QVERIFY(rig.engine->hasPictures());
    // Held at the start: the first picture shows at once, and half a second
    // of sound waits, in whole blocks of 1024 frames (24 x 1024 / 48000 s).
    rig.look();
    QCOMPARE(rig.shown, 1);
    QCOMPARE(rig.last->time, 0.0);
    QCOMPARE(rig.record->rate, kRate);
    QCOMPARE(rig.record->queuedFrames, std::size_t{24 * 1024});
    rig.engine->run();
    rig.play(1.5, [&] {
        // The picture shown is the last one due; the sound never runs low.
        const double at = rig.engine->position();
        QVERIFY(rig.last->time <= at + 0.002 && rig.last->time > at - kFrame);
        const double held = rig.record->queuedFrames / double(kRate) - at;
        QVERIFY2(held >= 0.25 - 1e-9 && held < 0.5 + 1024.0 / kRate,
                 qPrintable(QString::number(held)));
        QVERIFY(std::abs(rig.engine->soundPoint() - at) < 1e-6);
    });
    QCOMPARE(rig.engine->position(), 1.5);
    QCOMPARE(rig.shown, 38); // 0, 0.04, ... 1.48: each once, none skipped
    // The heard sound is the file's from its first sample: its one pause,
    // whole, at 0.9 s (with the tone's first sample after it, which is 0).
    const auto runs = silentRuns(rig.record->heard, 8);
    QCOMPARE(runs.size(), std::size_t{1});
    QCOMPARE(runs.front().start, std::size_t{kRate * 9 / 10});
    QCOMPARE(runs.front().length, std::size_t{kRate / 10 + 1});
}

void TestMediaEngine::holdKeepsPictureAndSound() {
    Rig rig;
    QVERIFY(rig.open(m_bursts));
    rig.engine->run();
    rig.play(0.6);
    rig.engine->hold();
    const double held = rig.engine->position();
    QCOMPARE(held, 0.6);
    const double sound = rig.engine->soundPoint();
    const std::size_t queued = rig.record->queuedFrames;
    const std::size_t heard = rig.record->heard.size();
    const int shown = rig.shown;
    rig.play(1.0);
    QCOMPARE(rig.shown, shown); // nothing new becomes due while held
    QCOMPARE(rig.engine->position(), held);
    QCOMPARE(rig.engine->soundPoint(), sound);
    QCOMPARE(rig.record->queuedFrames, queued);
    QCOMPARE(rig.record->heard.size(), heard);
    rig.engine->run();
    rig.play(0.3);
    QCOMPARE(rig.shown, shown + 7); // 0.64 ... 0.88
    QVERIFY(std::abs(rig.engine->position() - 0.9) < 1e-9);
}

void TestMediaEngine::seekWhileHeldShowsThePictureThere_data() {
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("picture"); // the one showing there
    // The sound's first pause heard after the point, from it, and its length
    // (the file pauses from 0.9 to 1.0 in every second).
    QTest::addColumn<double>("pause");
    QTest::addColumn<double>("pauseLength");
    QTest::newRow("on a picture") << 2.0 << 2.0 << 0.9 << 0.1;
    QTest::newRow("into a pause of the sound") << 0.95 << 0.92 << 0.0 << 0.05;
    // 0.516 lies just before a picture (0.52): the one before it (0.48)
    // ends at the point, so the first shown comes after the point.
    QTest::newRow("just before a picture") << 0.516 << 0.52 << 0.384 << 0.1;
    QTest::newRow("the last picture") << 19.96 << 19.96 << -1.0 << 0.0;
}

void TestMediaEngine::seekWhileHeldShowsThePictureThere() {
    QFETCH(double, to);
    QFETCH(double, picture);
    QFETCH(double, pause);
    QFETCH(double, pauseLength);
    Rig rig;
    QVERIFY(rig.open(m_bursts));
    rig.look();
    rig.engine->seek(to);
    QCOMPARE(rig.engine->position(), to);
    const std::size_t before = rig.record->queuedFrames;
    rig.play(0.1);
    QVERIFY(rig.last);
    QVERIFY2(std::abs(rig.last->time - picture) < 1e-6,
             qPrintable(QString::number(rig.last->time)));
    QCOMPARE(rig.engine->position(), to); // still held
    QVERIFY(rig.record->queuedFrames > before);
    if (pause >= 0.0) {
        // The sound queued after the seek starts at the point itself, to the
        // millisecond: its first pause comes where the file has it.
        rig.engine->run();
        rig.play(1.1);
        const auto runs = silentRuns(rig.record->heard, 8);
        QVERIFY(!runs.empty());
        const double start = runs.front().start / double(kRate);
        const double length = runs.front().length / double(kRate);
        QVERIFY2(std::abs(start - pause) < 0.001 && std::abs(length - pauseLength) < 0.001,
                 qPrintable(QStringLiteral("%1 s of silence at %2 s").arg(length).arg(start)));
    }
    rig.engine->seek(99.0); // clamped to the length
    QCOMPARE(rig.engine->position(), rig.engine->duration());
}

void TestMediaEngine::stopsAtTheEnd() {
    Rig rig;
    QVERIFY(rig.open(m_bursts));
    rig.engine->seek(19.5);
    rig.engine->run();
    rig.play(1.2);
    QCOMPARE(rig.engine->position(), rig.engine->duration());
    QVERIFY(std::abs(rig.last->time - 19.96) < 1e-6); // the last picture stays
    const int shown = rig.shown;
    rig.play(0.2);
    QCOMPARE(rig.shown, shown);
    // From the end a seek plays again.
    rig.engine->seek(1.0);
    rig.play(0.2);
    QCOMPARE(rig.shown, shown + 6); // 1.0 ... 1.2
    QVERIFY(std::abs(rig.engine->position() - 1.2) < 1e-9);
}

void TestMediaEngine::soundStaysWholeAndWithThePictures_data() {
    QTest::addColumn<double>("pace"); // the device's against the clock
    QTest::newRow("device 0.3% fast") << 1.003;
    QTest::newRow("device 0.3% slow") << 0.997;
    QTest::newRow("device on time") << 1.0;
}

void TestMediaEngine::soundStaysWholeAndWithThePictures() {
    // 20 s of a tone that pauses 0.1 s before every whole second: a drift
    // of 0.3% alone would put sound and pictures 60 ms apart by the end.
    QFETCH(double, pace);
    Rig rig(pace);
    QVERIFY(rig.open(m_bursts));
    rig.engine->run();
    rig.play(20.5);
    const std::vector<std::int16_t>& heard = rig.record->heard;
    // Every silence longer than a few frames is one of the file's pauses,
    // whole, and each burst begins at its second on the clock, give or take 40 ms.
    const auto runs = silentRuns(heard, 8);
    QVERIFY(runs.size() >= 20);
    const std::size_t end = runs.back().start; // the sound has ended there
    int pauses = 0;
    for (const Run& run : runs) {
        if (run.start == end)
            break;
        const double length = run.length / double(kRate);
        QVERIFY2(
            std::abs(length - 0.1) < 0.002,
            qPrintable(QStringLiteral("%1 s of silence at frame %2").arg(length).arg(run.start)));
        ++pauses;
        // The burst after this pause is the file's second `pauses`; heard
        // when the clock (which started with the device) is there.
        const double heardAt = (run.start + run.length) / (kRate * pace);
        QVERIFY2(std::abs(heardAt - pauses) < 0.04,
                 qPrintable(QStringLiteral("second %1 heard at %2").arg(pauses).arg(heardAt)));
    }
    QCOMPARE(pauses, 19);
    // The pictures kept to the clock all the while.
    QCOMPARE(rig.shown, 500);
}

void TestMediaEngine::soundMeetsThePicturesAfterTheDeviceRanDry() {
    // A machine too busy to decode for 0.8 s: the device plays out what it
    // holds and then silence, so the sound comes late by a few tenths. It
    // drops what it must to meet the pictures again at once, rather than
    // stay late (a stretch of 1% would take half a minute to make it up).
    Rig rig;
    QVERIFY(rig.open(m_bursts));
    rig.engine->run();
    rig.play(2.0);
    rig.clock->advance(0.8); // nothing decoded meanwhile
    rig.play(6.0);
    const auto runs = silentRuns(rig.record->heard, 8);
    int met = 0;
    for (const Run& run : runs) {
        const double heardAt = (run.start + run.length) / double(kRate);
        if (heardAt < 2.9 || heardAt > 8.5)
            continue;
        // Each burst heard after that begins on a whole second of the clock.
        QVERIFY2(std::abs(heardAt - std::round(heardAt)) < 0.04,
                 qPrintable(QStringLiteral("a burst heard at %1").arg(heardAt)));
        ++met;
    }
    QCOMPARE(met, 6); // 3 ... 8 s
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
    Rig rig;
    QVERIFY(rig.open(path));
    QVERIFY(std::abs(rig.engine->duration() - 2.0) < 0.1);
    QCOMPARE(rig.engine->hasPictures(), pictures);
    rig.engine->run();
    rig.play(0.5);
    QVERIFY(std::abs(rig.engine->position() - 0.5) < 1e-9);
    QCOMPARE(rig.shown > 0, pictures);
    QCOMPARE(rig.engine->soundPoint() >= 0.0, !pictures);
    QCOMPARE(rig.record->opens, pictures ? 0 : 1);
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
    QVERIFY(!engine.hasPictures());
    QCOMPARE(engine.duration(), 0.0);
    double wait = 0.0;
    QVERIFY(!engine.takeDue(&wait));
    engine.run();
    engine.seek(1.0);
    QCOMPARE(engine.position(), 0.0);
    // Not a regular file: refused without blocking.
    QVERIFY(!engine.open(m_dir.path().toLocal8Bit().constData()));
}

void TestMediaEngine::playsOnTheSteadyClockAndADevice() {
    // The program's own outputs: the steady clock, an SDL device (its dummy
    // driver takes the sound at the real pace) and the decoding thread.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    std::atomic<int> wakes{0};
    MediaEngine engine([&] { ++wakes; });
    QVERIFY(engine.open(m_clip.toLocal8Bit().constData()));
    QVERIFY(std::abs(engine.duration() - 3.0) < 0.1);
    engine.run();
    int shown = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        double wait = 0.0;
        if (engine.takeDue(&wait))
            ++shown;
        QThread::msleep(2);
    }
    const double at = engine.position();
    QVERIFY2(std::abs(at - 1.5) < 0.1, qPrintable(QString::number(at)));
    // 25 pictures a second: a few may come late on a loaded machine, none twice.
    QVERIFY2(shown >= 30 && shown <= 39, qPrintable(QString::number(shown)));
    QVERIFY(wakes > 0);
    const double sound = engine.soundPoint();
    QVERIFY2(std::abs(sound - engine.position()) < 0.1,
             qPrintable(QStringLiteral("sound %1, picture %2").arg(sound).arg(engine.position())));
}

QTEST_GUILESS_MAIN(TestMediaEngine)
#include "test_media_engine.moc"
