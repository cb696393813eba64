// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding teachers' recordings: the formats ffmpeg writes, mixed to mono at
// the file's own rate, and the files that are no recording at all.

#include "tests/bookaudio/page_recording.h"
#include "tests/platform/external_tools.h"
#include "tools/bookmake/audio/book_audio.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace norvel::bookaudio;

// Encodes a known tone with ffmpeg, or makes files that hold no sound, and checks what decodeFile
// returns for them. The rows of each data slot feed the test slot of the same name, and the files
// share one temporary directory, so each row has a file name of its own. Accepted files are judged
// by rate, length and RMS level. Refused ones must give no result, set an error text and leave the
// peak resident memory, which Linux reports in kilobytes, nearly where it was.
static long peakResidentKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The directory lives as long as the test object; the destructor of QTemporaryDir removes it with
// the files in it.
class TestDecodeFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // ffmpeg's 440 Hz test tone (amplitude 1/8) for 1.5 s.
    QString encode(const QString& name, const QStringList& output) {
        const QString path = dir_.filePath(name);
        // The row's options stand after the input and before the path, where ffmpeg applies them
        // to the output.
        const auto result = norvel::test::runTool(
            "ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                                  "sine=frequency=440:duration=1.5:sample_rate=48000"} +
                          output + QStringList{path});
        // A null string stands for both a tool that did not run and one that failed; the caller
        // tests it with isEmpty().
        return result.ran && result.exitCode == 0 ? path : QString();
    }

private slots:
    void initTestCase() {
        // A skip in initTestCase skips the whole class, the refusal tests too.
        if (!norvel::test::haveTool("ffmpeg"))
            QSKIP("ffmpeg makes the recordings");
        QVERIFY(dir_.isValid());
    }

    void decodesEachFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("amplitude"); // of the tone after mixing down
        QTest::newRow("WAV 16-bit mono")
            << "a.wav" << QStringList{"-ar", "22050"} << 22050 << 0.125;
        // Right channel silent: the mix is the average, half the left's tone.
        QTest::newRow("MP3 stereo") << "b.mp3" << QStringList{"-af",  "pan=stereo|c0=c0|c1=0*c0",
                                                              "-ar",  "44100",
                                                              "-c:a", "libmp3lame",
                                                              "-b:a", "128k"}
                                    << 44100 << 0.0625;
        // With no options the file keeps the 48000 Hz of the source.
        QTest::newRow("FLAC mono") << "c.flac" << QStringList{} << 48000 << 0.125;
        // Both channels carry the same tone, so their average keeps the full 0.125.
        QTest::newRow("Ogg Vorbis stereo")
            << "d.ogg"
            << QStringList{"-af", "pan=stereo|c0=c0|c1=c0", "-ar", "44100", "-c:a", "libvorbis"}
            << 44100 << 0.125;
        QTest::newRow("WAV float 8 kHz")
            << "e.wav" << QStringList{"-ar", "8000", "-c:a", "pcm_f32le"} << 8000 << 0.125;
        // Half an hour of it would take 2.7 GB: taken at 48 kHz.
        QTest::newRow("WAV 384 kHz")
            << "f.wav" << QStringList{"-ar", "384000", "-c:a", "pcm_s32le"} << 48000 << 0.125;
    }

    void decodesEachFormat() {
        QFETCH(QString, name);
        QFETCH(QStringList, output);
        QFETCH(int, rate);
        QFETCH(double, amplitude);
        const QString path = encode(name, output);
        QVERIFY2(!path.isEmpty(), "ffmpeg could not write the file");
        std::string error;
        const auto pcm = decodeFile(path.toStdString(), &error);
        QVERIFY2(pcm, error.c_str());
        QCOMPARE(pcm->rate, rate);
        const double seconds = static_cast<double>(pcm->samples.size()) / pcm->rate;
        // The slack leaves room for codec padding: one MP3 frame is 1152 samples, 26 ms at 44100
        // Hz.
        QVERIFY2(std::abs(seconds - 1.5) < 0.08, qPrintable(QString::number(seconds)));
        // The RMS of a sine is its amplitude over the square root of 2: 0.125 gives 0.0884, 0.0625
        // gives 0.0442.
        const double expected = amplitude / std::sqrt(2.0);
        const double got = norvel::test::rms(pcm->samples);
        // Half a decibel is about 6 % either way. Adding the channels instead of averaging them
        // would be 6 dB off, and silence gives an infinite difference, so both fail.
        QVERIFY2(std::abs(20 * std::log10(got / expected)) < 0.5, qPrintable(QString::number(got)));
    }

    void refusesWhatIsNoRecording_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // written as is; none: made below or absent
        QTest::newRow("missing") << "absent.wav" << QByteArray();
        QTest::newRow("text") << "notes.mp3" << QByteArray("Page 12: read slowly.\n");
        // The length is passed because the bytes include zeros, at which a plain C string would
        // end.
        QTest::newRow("a WAVE header alone")
            << "cut.wav" << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16);
        QTest::newRow("a picture without sound") << "still.avi" << QByteArray();
        // Its analysis windows would be sized by the claim: gigabytes.
        const auto absurd = wav16Mono(Pcm{1879075699, std::vector<float>(400, 0.25f)});
        QTest::newRow("a rate no microphone has")
            << "absurd.wav"
            << QByteArray(reinterpret_cast<const char*>(absurd.data()),
                          static_cast<qsizetype>(absurd.size()));
        // 88 bytes whose INFO text claims 900 MB.
        QTest::newRow("a header claiming a gigabyte")
            << "claims.wav"
            << QByteArray::fromHex(
                   "524946466603000057415645666d742010000000010001001b000000000000000200"
                   "10004c4953541a0000fe494e464f495346540e0000004c61766635392e32374953"
                   "46540e0000004c61766635392e0000036176f4e1f9");
        // Neither would ever end.
        QTest::newRow("a FIFO") << "fifo.wav" << QByteArray();
        QTest::newRow("a link to /dev/zero") << "zero.wav" << QByteArray();
    }

    void refusesWhatIsNoRecording() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QString path = dir_.filePath(name);
        // For empty content the name decides how the file is made; absent.wav matches no branch,
        // so it stays missing.
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        } else if (name.endsWith(".avi")) {
            const auto made = norvel::test::runTool(
                "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc=duration=1:size=64x64:rate=5", "-c:v", "mjpeg", path});
            QVERIFY(made.ran && made.exitCode == 0);
        } else if (name == "fifo.wav") {
            // Nothing opens the FIFO for writing, so an ordinary blocking open for reading would
            // wait forever.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (name == "zero.wav") {
            QVERIFY(QFile::link("/dev/zero", path));
        }
        std::string error;
        // Read after the file is made, so that making it does not count as growth.
        const long peakBefore = peakResidentKb();
        QVERIFY(!decodeFile(path.toStdString(), &error));
        QVERIFY(!error.empty());
        // Whatever a file claims, refusing it costs no more than its bytes do.
        QVERIFY2(
            peakResidentKb() - peakBefore < 200 * 1024,
            qPrintable(QString("peak grew by %1 MB").arg((peakResidentKb() - peakBefore) / 1024)));
        // The exact ending shows that these two were refused for their file type, not for their
        // content.
        if (name == "fifo.wav" || name == "zero.wav")
            QVERIFY2(QString::fromStdString(error).endsWith(path + " is not a regular file"),
                     error.c_str());
    }
};

QTEST_GUILESS_MAIN(TestDecodeFile)
#include "test_decode_file.moc"
