// The one sound channel, observed after mixing: which sound plays is told by
// its marker value; replacement, stop and silence show in the samples.

#include "platform/module.h"
#include "platform/pe_writer.h"
#include "platform/sound.h"
#include "platform/sound_probe.h"
#include "tests/support/marker_wav.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using norvel::SoundRequest;
namespace probe = norvel::sound_probe;

namespace {

constexpr std::int16_t kFirst = 4000;
constexpr std::int16_t kSecond = -9000;

struct Counts {
    std::size_t first = 0, second = 0, silence = 0, other = 0;
};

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
    while (timer.elapsed() < 4000) {
        const auto more = probe::takeCaptured();
        all.insert(all.end(), more.begin(), more.end());
        if (enough(count(all)))
            break;
        QThread::msleep(10);
    }
    return all;
}

// Enough mixed output that a few device buffers went by after the change.
constexpr std::size_t kSettle = 4 * 1024 * 2;

} // namespace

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
    void keepsPlayingAfterItsModuleIsFreed();
    void remembersTheLast64Requests();

private:
    HMODULE loadPackage(const QString& name);
    QTemporaryDir m_dir;
    HMODULE m_module = nullptr;
};

HMODULE TestSound::loadPackage(const QString& name) {
    const int frequency = probe::deviceFrequency();
    const int seconds = 3;
    std::vector<norvel::pe::ResourceInput> resources{
        {"WAVE", 14000, 1033,
         norvel::test::markerWavFrames(kFirst, frequency, seconds * frequency)},
        {"WAVE", 14001, 1033,
         norvel::test::markerWavFrames(kSecond, frequency, seconds * frequency)},
        {"WAVE", 14002, 1033, {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'n', 'o', 'p', 'e'}},
    };
    const std::vector<std::uint8_t> dll = norvel::pe::buildResourceDll(resources);
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(reinterpret_cast<const char*>(dll.data()), static_cast<qint64>(dll.size()));
    file.close();
    return norvel::loadModule(file.fileName().toStdString());
}

void TestSound::initTestCase() {
    QVERIFY(m_dir.isValid());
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
    QCOMPARE(requests.size(), 1u);
    QCOMPARE(requests[0].kind, SoundRequest::Played);
    QCOMPARE(requests[0].module, m_module);
    QCOMPARE(requests[0].waveId, 14000);
}

void TestSound::aNewRequestReplacesThePlayingSound() {
    norvel::playSound(m_module, 14000);
    collectUntil([](const Counts& c) { return c.first > kSettle; });
    norvel::playSound(m_module, 14001);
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
    QTest::newRow("no such WAVE in the executable") << true << 14099;
}

void TestSound::missingOrUndecodableStopsAndPlaysNothing() {
    QFETCH(bool, ownResources);
    QFETCH(int, waveId);
    HMODULE module = ownResources ? nullptr : m_module;
    norvel::playSound(m_module, 14000);
    collectUntil([](const Counts& c) { return c.first > kSettle; });
    norvel::playSound(module, static_cast<std::uint16_t>(waveId));
    collectUntil([](const Counts& c) { return c.silence > 0; });
    const Counts after = count(collectUntil([](const Counts& c) { return c.silence > kSettle; }));
    QCOMPARE(after.first, 0u);
    QCOMPARE(after.other, 0u);
    const SoundRequest last = norvel::soundRequests().back();
    QCOMPARE(last.kind, SoundRequest::Silent);
    QCOMPARE(last.module, module);
    QCOMPARE(last.waveId, waveId);
}

void TestSound::keepsPlayingAfterItsModuleIsFreed() {
    HMODULE module = loadPackage("YP2.dll");
    QVERIFY(module);
    const std::string path = m_dir.filePath("YP2.dll").toStdString();
    norvel::playSound(module, 14001);
    norvel::freeModule(module);
    QCOMPARE(norvel::moduleLoadCount(path), 0);
    // The package's memory is gone; the sound plays on from the player's copy.
    const Counts c = count(collectUntil([](const Counts& c) { return c.second > 4 * kSettle; }));
    QVERIFY(c.second > 4 * kSettle);
    QCOMPARE(c.other, 0u);
}

void TestSound::remembersTheLast64Requests() {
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
