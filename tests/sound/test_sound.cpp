// SPDX-License-Identifier: GPL-3.0-or-later
// The one sound channel, observed after mixing: which sound plays is told by
// its marker value; replacement, stop and silence show in the samples.

#include "platform/module.h"
#include "logic/package/pe_writer.h"
#include "platform/sound.h"
#include "tests/support/platform_log.h"
#include "platform/sound_probe.h"
#include "tests/support/marker_wav.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using norvel::SoundRequest;
namespace probe = norvel::sound_probe;

namespace {

// The markers differ from each other and from 0, so count() can sort samples by plain equality.
// That works only while the output is neither scaled nor resampled.
constexpr std::int16_t kFirst = 4000;
constexpr std::int16_t kSecond = -9000;

struct Counts {
    std::size_t first = 0, second = 0, silence = 0, other = 0;
};

// Two sounds mixed together would not pass for either: 4000 + -9000 = -5000 lands in `other`, as
// does a marker altered on its way.
Counts count(const std::vector<std::int16_t>& samples) {
    Counts c;
    for (std::int16_t s : samples) {
        if (s == kFirst)
            ++c.first;
        else if (s == kSecond)
            ++c.second;
        else if (s == 0)
            ++c.silence;
        else
            ++c.other;
    }
    return c;
}

// Collects mixed output until `enough` holds of what came since the call, or
// a few seconds pass; returns what came.
template <class Pred> std::vector<std::int16_t> collectUntil(Pred enough) {
    std::vector<std::int16_t> all;
    QElapsedTimer timer;
    timer.start();
    // Running out of time is not reported: the caller gets whatever came in 4 seconds and has to
    // check the counts itself.
    while (timer.elapsed() < 4000) {
        const auto more = probe::takeCaptured();
        all.insert(all.end(), more.begin(), more.end());
        // The predicate sees the totals since the call, not just the newest batch. The batch that
        // satisfies it is returned whole, so the result can hold more than was asked for.
        if (enough(count(all)))
            break;
        QThread::msleep(10);
    }
    return all;
}

// Enough mixed output that a few device buffers went by after the change.
constexpr std::size_t kSettle = 4 * 1024 * 2;

// Used both to make the tone and to judge the measured pitch. It lies far below 4000 Hz, half of
// the lowest rate used, so each encoding can carry it.
constexpr int kToneHz = 500;

// Two seconds of a kToneHz tone as ffmpeg writes it in a WAVE file with the
// encoder given; empty when ffmpeg has no such encoder.
QByteArray encodedTone(const QString& encoder, int rate, const QString& folder) {
    const QString out = folder + "/" + encoder + ".wav";
    QProcess ffmpeg;
    ffmpeg.start(
        "ffmpeg",
        {"-v", "error", "-y", "-f", "lavfi", "-i",
         QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=2").arg(kToneHz).arg(rate),
         "-ac", "1", "-c:a", encoder, "-f", "wav", out});
    // An ffmpeg that is absent, takes over 30 seconds or exits with an error gives the same empty
    // result, which playsEveryWaveEncoding turns into a skip.
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return {};
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tone's pitch in the left channel of mixed output, from its upward zero
// crossings over half a second after the sound starts; 0 when nothing plays.
int measuredPitch(const std::vector<std::int16_t>& samples, int deviceRate) {
    std::size_t start = 0;
    // Steps of 2 stay on the left channel of the interleaved stereo. The threshold passes over
    // silence and any faint lead-in before the tone.
    while (start < samples.size() && std::abs(samples[start]) < 200)
        start += 2;
    // Half a second of frames, two samples each: a device at 44100 Hz gives 22050 * 2 = 44100
    // samples.
    const std::size_t window = static_cast<std::size_t>(deviceRate / 2) * 2;
    if (samples.size() - start < window)
        return 0;
    int crossings = 0;
    // Begins one frame in, so that samples[i - 2] is still inside the window.
    for (std::size_t i = start + 2; i < start + window; i += 2)
        if (samples[i - 2] < 0 && samples[i] >= 0)
            ++crossings;
    // Crossings in half a second, doubled to give hertz: 250 of them mean 500 Hz, and one more or
    // less shifts the result by 2.
    return crossings * 2;
}

} // namespace

// The tests share one sound channel, one request log and the package in m_module; init() brings
// the channel and the log back to a known state before each test. m_dir keeps the package files
// until the object is destroyed, after cleanupTestCase has freed m_module.
class TestSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void playsTheResourceItIsAskedFor();
    void aNewRequestReplacesThePlayingSound();
    void stopSilencesTheChannel();
    void missingOrUndecodableStopsAndPlaysNothing_data();
    void missingOrUndecodableStopsAndPlaysNothing();
    void playsEveryWaveEncoding_data();
    void playsEveryWaveEncoding();
    void damagedWavesPlayWhatTheyHold_data();
    void damagedWavesPlayWhatTheyHold();
    void keepsPlayingAfterItsModuleIsFreed();
    void remembersTheLast64Requests();

private:
    // Builds a package, writes it into m_dir and loads it; null means the file could not be
    // written or loaded. The caller frees the module. A non-empty `extra` becomes WAVE 14003;
    // without it the package has no such resource.
    HMODULE loadPackage(const QString& name, const QByteArray& extra = {});
    QTemporaryDir m_dir;
    HMODULE m_module = nullptr;
};

HMODULE TestSound::loadPackage(const QString& name, const QByteArray& extra) {
    // The markers are made at the device's own frequency, because resampling could change their
    // values and spoil the equality test in count(). The capture therefore has to be running
    // before a package is built.
    const int frequency = probe::deviceFrequency();
    const int seconds = 3;
    // 14000 and 14001 are three-second markers, long enough to be still playing when a test
    // replaces or stops them. 14002 opens with RIFF but has other bytes where WAVE belongs, so it
    // can be found yet not decoded.
    std::vector<norvel::pe::ResourceInput> resources{
        {"WAVE", 14000, 1033,
         norvel::test::markerWavFrames(kFirst, frequency, seconds * frequency)},
        {"WAVE", 14001, 1033,
         norvel::test::markerWavFrames(kSecond, frequency, seconds * frequency)},
        {"WAVE", 14002, 1033, {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'n', 'o', 'p', 'e'}},
    };
    if (!extra.isEmpty())
        resources.push_back({"WAVE", 14003, 1033, {extra.begin(), extra.end()}});
    const std::vector<std::uint8_t> dll = norvel::pe::buildResourceDll(resources);
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(reinterpret_cast<const char*>(dll.data()), static_cast<qint64>(dll.size()));
    // Closing writes out the buffered bytes before the loader reads the file.
    file.close();
    return norvel::loadModule(file.fileName().toStdString());
}

void TestSound::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Comes before loadPackage, which asks for the device's frequency.
    QVERIFY(probe::startCapture());
    QVERIFY(probe::deviceFrequency() > 0);
    m_module = loadPackage("YP1.dll");
    QVERIFY(m_module);
}

void TestSound::cleanupTestCase() {
    norvel::stopSound();
    probe::stopCapture();
    norvel::freeModule(m_module);
}

void TestSound::init() {
    // The order matters: stop, then wait for settled silence so that the previous test's sound is
    // not counted in the next, and clear the log last, because the stop is itself recorded as a
    // request.
    norvel::stopSound();
    collectUntil([](const Counts& c) { return c.silence > kSettle; });
    norvel::clearSoundRequests();
}

void TestSound::playsTheResourceItIsAskedFor() {
    norvel::playSound(m_module, 14000);
    const Counts c = count(collectUntil([](const Counts& c) { return c.first > kSettle; }));
    QVERIFY(c.first > kSettle);
    QCOMPARE(c.second, 0u);
    QCOMPARE(c.other, 0u); // played unchanged: no default sound, no mixing in
    const auto requests = norvel::soundRequests();
    // Checked before indexing; it also shows that init() left the log empty.
    QCOMPARE(requests.size(), 1u);
    QCOMPARE(requests[0].kind, SoundRequest::Played);
    QCOMPARE(requests[0].module, m_module);
    QCOMPARE(requests[0].waveId, 14000);
}

void TestSound::aNewRequestReplacesThePlayingSound() {
    norvel::playSound(m_module, 14000);
    collectUntil([](const Counts& c) { return c.first > kSettle; });
    norvel::playSound(m_module, 14001);
    // Result dropped on purpose: the batch in which the new sound first appears may still begin
    // with samples of the old one. Only what follows is judged.
    collectUntil([](const Counts& c) { return c.second > 0; });
    // From the first sample of the new sound on, the old one is gone.
    const Counts after = count(collectUntil([](const Counts& c) { return c.second > kSettle; }));
    QVERIFY(after.second > kSettle);
    QCOMPARE(after.first, 0u);
}

void TestSound::stopSilencesTheChannel() {
    norvel::playSound(m_module, 14001);
    collectUntil([](const Counts& c) { return c.second > kSettle; });
    norvel::stopSound();
    // As with a replacement, the batch where silence begins may still hold the sound's tail, so it
    // is thrown away.
    collectUntil([](const Counts& c) { return c.silence > 0; });
    const Counts after = count(collectUntil([](const Counts& c) { return c.silence > kSettle; }));
    QCOMPARE(after.second, 0u);
    QVERIFY(after.silence > kSettle);
    QCOMPARE(norvel::soundRequests().back().kind, SoundRequest::Stopped);
}

void TestSound::missingOrUndecodableStopsAndPlaysNothing_data() {
    QTest::addColumn<bool>("ownResources");
    QTest::addColumn<int>("waveId");
    QTest::newRow("no such WAVE in the package") << false << 14005;
    QTest::newRow("bytes that do not decode") << false << 14002;
    // This row passes a null module, which stands for the running executable's own resources.
    QTest::newRow("no such WAVE in the executable") << true << 14099;
}

void TestSound::missingOrUndecodableStopsAndPlaysNothing() {
    QFETCH(bool, ownResources);
    QFETCH(int, waveId);
    HMODULE module = ownResources ? nullptr : m_module;
    // A sound is already playing, so the test shows that a failing request ends it instead of
    // leaving it on.
    norvel::playSound(m_module, 14000);
    collectUntil([](const Counts& c) { return c.first > kSettle; });
    norvel::playSound(module, static_cast<std::uint16_t>(waveId));
    collectUntil([](const Counts& c) { return c.silence > 0; });
    const Counts after = count(collectUntil([](const Counts& c) { return c.silence > kSettle; }));
    QCOMPARE(after.first, 0u);
    // Neither a substitute sound nor the undecodable bytes played as noise may reach the output.
    QCOMPARE(after.other, 0u);
    const SoundRequest last = norvel::soundRequests().back();
    // A request that plays nothing is still logged, with the module and id it asked for.
    QCOMPARE(last.kind, SoundRequest::Silent);
    QCOMPARE(last.module, module);
    QCOMPARE(last.waveId, waveId);
}

void TestSound::playsEveryWaveEncoding_data() {
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("cutTo"); // bytes kept of the file; 0: all
    QTest::newRow("PCM 8-bit") << "pcm_u8" << 22050 << 0;
    QTest::newRow("PCM 24-bit") << "pcm_s24le" << 44100 << 0;
    QTest::newRow("IEEE float") << "pcm_f32le" << 44100 << 0;
    QTest::newRow("A-law") << "pcm_alaw" << 8000 << 0;
    QTest::newRow("mu-law") << "pcm_mulaw" << 8000 << 0;
    QTest::newRow("IMA ADPCM") << "adpcm_ima_wav" << 22050 << 0;
    QTest::newRow("MS ADPCM") << "adpcm_ms" << 22050 << 0;
    QTest::newRow("MPEG Layer-3") << "libmp3lame" << 22050 << 0;
    QTest::newRow("GSM 6.10") << "libgsm_ms" << 8000 << 0;
    // The cut rows must end up Silent. They take the early branch of playsEveryWaveEncoding, where
    // no pitch is measured.
    QTest::newRow("MPEG Layer-3 cut inside its first frame") << "libmp3lame" << 22050 << 120;
    QTest::newRow("GSM 6.10 cut inside its first block") << "libgsm_ms" << 8000 << 80;
    QTest::newRow("MPEG Layer-3 cut inside its header") << "libmp3lame" << 22050 << 30;
    // 30 bytes hold the 12-byte RIFF header, the 8-byte head of the format chunk and just 10 bytes
    // of the format itself.
    QTest::newRow("A-law cut inside its header") << "pcm_alaw" << 8000 << 30;
}

void TestSound::playsEveryWaveEncoding() {
    QFETCH(QString, encoder);
    QFETCH(int, rate);
    QFETCH(int, cutTo);
    QByteArray wave = encodedTone(encoder, rate, m_dir.path());
    if (wave.isEmpty())
        QSKIP("ffmpeg has no such encoder here");
    if (cutTo > 0)
        wave.truncate(cutTo);
    HMODULE module = loadPackage(encoder + ".dll", wave);
    QVERIFY(module);
    norvel::playSound(module, 14003);
    // Read straight after playSound, without waiting for output: whether the bytes decode is
    // settled by the time the call returns.
    const SoundRequest request = norvel::soundRequests().back();
    if (cutTo > 0) {
        QCOMPARE(request.kind, SoundRequest::Silent);
        const Counts c = count(collectUntil([](const Counts& c) { return c.silence > kSettle; }));
        QCOMPARE(c.other, 0u);
        norvel::freeModule(module);
        return;
    }
    QCOMPARE(request.kind, SoundRequest::Played);
    // A sine's samples hardly ever equal a marker, so the decoded tone is counted as `other`.
    // 88200 samples are a second of stereo at 44100 Hz, enough for the half-second window of
    // measuredPitch.
    const auto tone = collectUntil([](const Counts& c) { return c.other > 44100 * 2; });
    const int pitch = measuredPitch(tone, probe::deviceFrequency());
    // Within 50 Hz, which leaves room for lossy encoders but not for a wrong rate: a tone played
    // at double speed would measure 1000.
    QVERIFY2(std::abs(pitch - kToneHz) < kToneHz / 10, qPrintable(QString::number(pitch)));
    // The one channel: the next request replaces the decoded sound at once.
    norvel::playSound(m_module, 14000);
    collectUntil([](const Counts& c) { return c.first > 0; });
    const Counts after = count(collectUntil([](const Counts& c) { return c.first > kSettle; }));
    QVERIFY(after.first > kSettle);
    QCOMPARE(after.other, 0u);
    norvel::freeModule(module);
}

void TestSound::damagedWavesPlayWhatTheyHold_data() {
    QTest::addColumn<QByteArray>("wave");
    QTest::addColumn<bool>("plays");
    // A fixture that cannot be opened comes back empty and is caught by the first check of the
    // test, so it cannot pass as a silent wave.
    auto fixture = [](const char* name) {
        QFile file(QStringLiteral(NORVEL_SOURCE_DIR "/tests/sound/fixtures/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Its blocks are there; its data chunk claims gigabytes more.
    QTest::newRow("IMA ADPCM data claiming 2 GB")
        << fixture("ima_adpcm_data_claims_2gb.wav") << true;
    // Decoded frames that turn from one channel to two midway.
    QTest::newRow("MPEG frames that change their channels")
        << fixture("mpeg_frames_change_channels.wav") << true;
    const auto marker = norvel::test::markerWavFrames(kFirst, 8000, 800);
    QByteArray hugeFormat(reinterpret_cast<const char*>(marker.data()),
                          static_cast<qsizetype>(marker.size()));
    // Offset 16 is the first chunk's size field, after the 12-byte RIFF header and the 4-byte
    // chunk id. Read as little-endian, the new bytes claim 0xFFFFFFF0, or 4294967280 bytes.
    hugeFormat.replace(16, 4, "\xF0\xFF\xFF\xFF");
    QTest::newRow("format chunk claiming 4 GB") << hugeFormat << false;
}

void TestSound::damagedWavesPlayWhatTheyHold() {
    QFETCH(QByteArray, wave);
    QFETCH(bool, plays);
    QVERIFY(!wave.isEmpty());
    HMODULE module = loadPackage("damaged.dll", wave);
    QVERIFY(module);
    norvel::playSound(module, 14003);
    // Only the logged outcome is compared; what the damaged waves sound like is left open.
    QCOMPARE(norvel::soundRequests().back().kind,
             plays ? SoundRequest::Played : SoundRequest::Silent);
    norvel::stopSound();
    norvel::freeModule(module);
}

void TestSound::keepsPlayingAfterItsModuleIsFreed() {
    HMODULE module = loadPackage("YP2.dll");
    QVERIFY(module);
    const std::string path = m_dir.filePath("YP2.dll").toStdString();
    norvel::playSound(module, 14001);
    // Freed while its sound is still playing. The load count of 0 below confirms that no other
    // reference keeps the package in memory.
    norvel::freeModule(module);
    QCOMPARE(norvel::moduleLoadCount(path), 0);
    // The package's memory is gone; the sound plays on from the player's copy.
    const Counts c = count(collectUntil([](const Counts& c) { return c.second > 4 * kSettle; }));
    // 32768 samples, about 0.37 s of stereo at 44100 Hz: more than the few device buffers that
    // could have been filled before the module went.
    QVERIFY(c.second > 4 * kSettle);
    QCOMPARE(c.other, 0u);
}

void TestSound::remembersTheLast64Requests() {
    // None of these ids is in the package, but each request is logged all the same. 70 requests
    // and the stop make 71, so the oldest 7 drop out: the list starts at 15007, has 15069 at index
    // 62 and the stop at 63.
    for (int i = 0; i < 70; ++i)
        norvel::playSound(m_module, static_cast<std::uint16_t>(15000 + i));
    norvel::stopSound();
    const auto requests = norvel::soundRequests();
    QCOMPARE(requests.size(), 64u);
    QCOMPARE(requests.front().waveId, 15007);
    QCOMPARE(requests[62].waveId, 15069);
    QCOMPARE(requests.back().kind, SoundRequest::Stopped);
}

QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"
