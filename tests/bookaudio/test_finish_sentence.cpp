// SPDX-License-Identifier: GPL-3.0-or-later
// Finishing sentence clips: trimmed of the room around the speech and brought
// to one loudness; cutting clips out and writing them as 16-bit WAVE.

#include "tools/bookmake/audio/book_audio.h"
#include "tests/bookaudio/page_recording.h"

#include <QTemporaryDir>
#include <QTest>

#include <ebur128.h>

#include <cmath>
#include <fstream>

using namespace norvel::bookaudio;

// Runs finishSentence, slice and wav16Mono on spoken and computed clips and checks the results by
// separate means: libebur128 for loudness, a plain scan for peaks, decodeFile for the written
// file. The helpers build the input clips by scaling speech, surrounding it with noise or
// computing a tone at another rate. One reading, made on the first call of sentence(), serves most
// of the loudness tests, so initTestCase stops the run if it is empty. The two types are declared
// to Qt's meta-type system so that data rows can carry them.
Q_DECLARE_METATYPE(norvel::bookaudio::Pcm)
Q_DECLARE_METATYPE(norvel::bookaudio::Segment)

namespace {

// A clip shorter than one 400 ms gating block is measured with quiet after it.
double integratedLoudness(const Pcm& pcm) {
    ebur128_state* meter = ebur128_init(1, static_cast<unsigned long>(pcm.rate), EBUR128_MODE_I);
    std::vector<float> samples = pcm.samples;
    // The max keeps longer clips whole; only shorter ones grow, at 22050 Hz to 8821 samples. The
    // padding goes into a copy, so the caller's clip stays as it was.
    samples.resize(std::max(samples.size(), static_cast<std::size_t>(0.4 * pcm.rate) + 1), 0.0f);
    ebur128_add_frames_float(meter, samples.data(), samples.size());
    // If the meter sets no value, minus infinity remains, which cannot pass a check for closeness
    // to a target.
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(meter, &lufs);
    ebur128_destroy(&meter);
    return lufs;
}

float peak(const Pcm& pcm) {
    float p = 0;
    for (float s : pcm.samples)
        p = std::max(p, std::abs(s));
    return p;
}

// Works on its own copy, so the shared reading keeps its level. Nothing is clamped here.
Pcm scaled(Pcm pcm, float gain) {
    for (float& s : pcm.samples)
        s *= gain;
    return pcm;
}

// `seconds` of the room (noise at `noise` RMS) on both sides of `speech`.
Pcm inRoom(const Pcm& speech, double seconds, double noise) {
    Pcm out{speech.rate, std::vector<float>(static_cast<std::size_t>(seconds * speech.rate))};
    out.samples.insert(out.samples.end(), speech.samples.begin(), speech.samples.end());
    // Zeros now stand before and after the speech; the noise is added last, over the whole clip.
    out.samples.resize(out.samples.size() + static_cast<std::size_t>(seconds * speech.rate));
    norvel::test::addNoise(out, noise, 11);
    return out;
}

// A tone that comes and goes four times a second, at 48 kHz: not espeak's rate.
Pcm pulsingTone(double seconds) {
    const int rate = 48000;
    Pcm out{rate, {}};
    for (int i = 0; i < seconds * rate; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Squaring the 2 Hz sine doubles its pulses: the level is zero at 0, 0.25 and 0.5 s and
        // highest at 0.125 and 0.375 s.
        out.samples.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * 300 * t) *
                                                 std::pow(std::sin(2 * M_PI * 2 * t), 2)));
    }
    return out;
}

const Pcm& sentence() {
    static const Pcm spoken = synthesize("My cat is black and white.", "eng");
    return spoken;
}

} // namespace

class TestFinishSentence : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(!sentence().samples.empty(), "espeak-ng read nothing"); }

    void reachesTheTargetLoudness_data() {
        QTest::addColumn<Pcm>("clip");
        QTest::addColumn<double>("target");
        // A gain of 0.05 lowers the reading by 26 dB, which finishing has to make up.
        QTest::newRow("quiet reading") << scaled(sentence(), 0.05f) << -20.0;
        QTest::newRow("loud reading") << scaled(sentence(), 1.0f) << -20.0;
        QTest::newRow("one short word") << scaled(synthesize("Yes.", "eng"), 0.3f) << -20.0;
        QTest::newRow("long room before and after")
            << inRoom(scaled(sentence(), 0.2f), 1.5, 0.001) << -23.0;
        QTest::newRow("another rate") << pulsingTone(2.0) << -20.0;
        QTest::newRow("a louder target") << scaled(sentence(), 0.1f) << -16.0;
    }

    void reachesTheTargetLoudness() {
        QFETCH(Pcm, clip);
        QFETCH(double, target);
        const Pcm finished = finishSentence(clip, target);
        QCOMPARE(finished.rate, clip.rate);
        const double lufs = integratedLoudness(finished);
        // One unit either way: for a target of -20 the result may lie between -21 and -19 LUFS.
        QVERIFY2(std::abs(lufs - target) <= 1.0, qPrintable(QString::number(lufs)));
        QVERIFY(peak(finished) <= 1.0f);
    }

    // A target the peaks cannot reach without clipping gives the loudest clip
    // that does not clip.
    void neverClipsToReachTheTarget() {
        const Pcm finished = finishSentence(sentence(), -3.0);
        QVERIFY(peak(finished) <= 0.99f + 1e-6f);
        // The lower bound matters as much as the upper: a clip merely left quiet would pass the
        // other two checks.
        QVERIFY(peak(finished) >= 0.98f);
        QVERIFY(integratedLoudness(finished) < -3.0);
    }

    void trimsTheRoomAroundTheSpeech() {
        const Pcm speech = scaled(sentence(), 0.3f);
        const Pcm finished = finishSentence(inRoom(speech, 1.0, 0.003), -20.0);
        // The reference length is taken from the speech before noise is added, without the silence
        // at the ends of the reading itself. Leaving the room in would make the clip about 2 s too
        // long.
        const auto [first, last] = norvel::test::speechBetweenSilences(speech.samples);
        const double speechLength = static_cast<double>(last - first) / speech.rate;
        const double length = static_cast<double>(finished.samples.size()) / finished.rate;
        // A few tens of milliseconds kept each side; the inaudible tail may go.
        QVERIFY2(length <= speechLength + 0.12 && length >= speechLength - 0.2,
                 qPrintable(QString("%1 s of %2 s").arg(length).arg(speechLength)));
    }

    void silenceFinishesEmpty() {
        const Pcm finished = finishSentence(Pcm{22050, std::vector<float>(22050, 0.0f)});
        QCOMPARE(finished.rate, 22050);
        QVERIFY(finished.samples.empty());
    }

    void slicesWithinTheRecording_data() {
        QTest::addColumn<Segment>("segment");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("inside") << Segment{0.25, 0.5} << 250 << 250;
        // The end is cut back to the 1 s the recording lasts, leaving samples 900 to 999.
        QTest::newRow("past the end") << Segment{0.9, 3.0} << 900 << 100;
        QTest::newRow("before the start") << Segment{-1.0, 0.1} << 0 << 100;
        QTest::newRow("reversed") << Segment{0.5, 0.25} << 0 << 0;
        QTest::newRow("not a number") << Segment{NAN, 0.5} << 0 << 0;
        QTest::newRow("wholly past the end") << Segment{2.0, 3.0} << 0 << 0;
    }

    void slicesWithinTheRecording() {
        QFETCH(Segment, segment);
        QFETCH(int, first);
        QFETCH(int, count);
        // At 1000 samples a second, a time in milliseconds is also a sample index, and each
        // sample's value tells its position, so the first one shows where the slice began.
        Pcm ramp{1000, {}};
        for (int i = 0; i < 1000; ++i)
            ramp.samples.push_back(static_cast<float>(i) / 1000);
        const Pcm part = slice(ramp, segment);
        QCOMPARE(part.rate, 1000);
        QCOMPARE(static_cast<int>(part.samples.size()), count);
        // An empty slice has no front() to read.
        if (count > 0)
            QCOMPARE(part.samples.front(), ramp.samples[first]);
    }

    // The header says what the viewer's player checks, and an independent
    // reader (libav) gets the samples back, clamped where they were out of range.
    void writesSixteenBitMonoWave() {
        const Pcm pcm{16000, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f, NAN}};
        const auto bytes = wav16Mono(pcm);
        QCOMPARE(bytes.size(), std::size_t{44 + 2 * 8});
        // WAVE numbers are little-endian, so the lower byte comes first.
        const auto u16 = [&](int at) { return bytes[at] | bytes[at + 1] << 8; };
        const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), 4), "RIFF");
        // The RIFF size leaves out its own first 8 bytes: 60 - 8 = 52.
        QCOMPARE(u32(4), 36 + 16);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()) + 8, 8), "WAVEfmt ");
        QCOMPARE(u16(20), 1);     // PCM
        QCOMPARE(u16(22), 1);     // mono
        QCOMPARE(u32(24), 16000); // rate
        QCOMPARE(u32(28), 32000); // bytes per second
        QCOMPARE(u16(34), 16);    // bits
        QCOMPARE(u32(40), 16);    // data bytes

        QTemporaryDir dir;
        const std::string path = dir.filePath("clip.wav").toStdString();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is decoded.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        const auto back = decodeFile(path);
        QVERIFY(back);
        QCOMPARE(back->rate, 16000);
        // 2 and -3 come back as 1 and -1, and NaN as 0.
        const std::vector<float> expected = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f};
        QCOMPARE(back->samples.size(), expected.size());
        // The largest 16-bit sample is 32767, so 1.0 may return one step of 1/32768 low; the other
        // half step allows for rounding.
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY(std::abs(back->samples[i] - expected[i]) <= 1.5f / 32768);
    }
};

QTEST_GUILESS_MAIN(TestFinishSentence)
#include "test_finish_sentence.moc"
