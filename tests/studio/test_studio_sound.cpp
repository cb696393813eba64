// SPDX-License-Identifier: GPL-3.0-or-later
// The studio's sounds: what a take or a reading becomes in the book, and the
// sound panel recording a take from SDL's disk audio driver, which reads a
// capture file in place of a microphone.

#include "logic/sound/sound_wave_chunks.h"
#include "studio/model/page_recording.h"
#include "studio/model/sound_clip.h"
#include "studio/recording_dialog.h"
#include "studio/sound_panel.h"
#include "studio/studio_window.h"
#include "tests/support/fixture_book.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace norvel;
using namespace norvel::studio;

namespace {

// Samples per second for the made takes and the marker wave, so kRate / 2 samples are half a
// second and kRate / 10 are 100 ms.
constexpr int kRate = 22050;

// Quiet room noise, a tone of `toneSeconds` (the "sentence"), room noise
// again for `tailSeconds`.
std::vector<std::int16_t> spokenTake(double toneSeconds, double tailSeconds = 0.5) {
    std::vector<std::int16_t> samples;
    // The remainder runs from 0 to 60, so the noise stays between -30 and 30, far below the tone's
    // 9000. The half second of it gives bookSound something to trim before the tone.
    for (int i = 0; i < kRate / 2; ++i)
        samples.push_back(static_cast<std::int16_t>((i * 7919LL) % 61 - 30));
    for (int i = 0; i < int(toneSeconds * kRate); ++i)
        samples.push_back(static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * 330 * i / kRate)));
    // The product needs the LL: a tail of 4 s reaches i = 88199, and 88199 * 104729 is over nine
    // thousand million, more than an int holds.
    for (int i = 0; i < int(tailSeconds * kRate); ++i)
        samples.push_back(static_cast<std::int16_t>((i * 104729LL) % 61 - 30));
    return samples;
}

// Writes the samples without any header, in the machine's own byte order. Returns the path for
// direct use as the driver's input, or an empty string when the file cannot be opened.
QString writeRaw(const QString& path, const std::vector<std::int16_t>& samples) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(reinterpret_cast<const char*>(samples.data()),
               qint64(samples.size() * sizeof(std::int16_t)));
    return path;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for its
// namesake, which then runs once per row. The tests share one process, so a change to the
// environment lasts into the next test.
class TestStudioSound : public QObject {
    Q_OBJECT

private slots:
    void readWaveTakesPcmAndRefusesTheRest_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        const auto marker = test::markerWav(1234, 100, kRate);
        QTest::newRow("16-bit mono")
            << QByteArray(reinterpret_cast<const char*>(marker.data()), qsizetype(marker.size()))
            << true;
        QByteArray adpcm(reinterpret_cast<const char*>(marker.data()), qsizetype(marker.size()));
        // The tag follows 12 bytes of RIFF header and 8 of chunk header, low byte first. Nothing
        // else differs from the accepted wave, so a refusal can come from the tag alone.
        adpcm[20] = 2; // format tag 2: ADPCM
        QTest::newRow("ADPCM") << adpcm << false;
        QTest::newRow("no RIFF") << QByteArray("not a wave file at all") << false;
        // Thirty bytes end inside the format chunk, before any samples.
        QTest::newRow("header only")
            << QByteArray(reinterpret_cast<const char*>(marker.data()), 30) << false;
    }
    void readWaveTakesPcmAndRefusesTheRest() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        const auto clip = readWave(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             std::size_t(bytes.size())));
        // QCOMPARE leaves the test on a mismatch, so the lines below reach into the clip only when
        // there is one.
        QCOMPARE(bool(clip), read);
        if (read) {
            QCOMPARE(clip->rate, kRate);
            QCOMPARE(int(clip->samples.size()), kRate / 10);
            QCOMPARE(clip->samples.front(), std::int16_t(1234));
        }
    }

    void bookSoundIsTrimmedAtOneLoudness() {
        // The take lasts 0.5 + 1.0 + 0.5 = 2 s. A result under 1.4 s therefore has lost at least
        // 0.6 s of the room, and one over 0.9 s has kept nearly all of the tone.
        const SoundClip take{kRate, spokenTake(1.0)};
        const Bytes wave = bookSound(take);
        const auto clip = readWave(wave);
        QVERIFY(clip);
        QCOMPARE(clip->rate, kRate);
        // The room before and after is trimmed to a short guard.
        QVERIFY2(clip->seconds() > 0.9 && clip->seconds() < 1.4,
                 qPrintable(QString::number(clip->seconds())));
        // A louder take of the same sentence comes out as loud as the first.
        SoundClip louder = take;
        // The tone peaks at 9000, so three times that is 27000 and the clamp does not flatten it:
        // the louder take keeps the same wave shape.
        for (auto& s : louder.samples)
            s = static_cast<std::int16_t>(std::clamp(s * 3, -32767, 32767));
        const auto again = readWave(bookSound(louder));
        QVERIFY(again);
        // Without levelling, b would be about three times a; the two may differ by 5 percent of a.
        const double a = peakLevel(clip->samples), b = peakLevel(again->samples);
        QVERIFY2(std::abs(a - b) < 0.05 * a, qPrintable(QString("%1 %2").arg(a).arg(b)));
        // Silence makes no sound.
        QVERIFY(bookSound({kRate, std::vector<std::int16_t>(kRate, 0)}).empty());
        QVERIFY(bookSound({}).empty());
    }

    void cutClampsToTheClip() {
        // At 1000 samples per second an index is a millisecond, so 0.25 to 0.5 s must give 250
        // samples.
        const SoundClip clip{1000, std::vector<std::int16_t>(1000, 5)};
        QCOMPARE(cut(clip, 0.25, 0.5).samples.size(), std::size_t(250));
        // A start before zero and an end past the clip give the whole clip; below, an end before
        // the start gives an empty clip and no error.
        QCOMPARE(cut(clip, -1, 9).samples.size(), std::size_t(1000));
        QCOMPARE(cut(clip, 0.8, 0.2).samples.size(), std::size_t(0));
    }

    void spokenSoundReadsTheSentence() {
        const auto clip = readWave(spokenSound("Good morning, children.", "eng"));
        QVERIFY(clip);
        QVERIFY(clip->seconds() > 0.5);
        QVERIFY(spokenSound("", "eng").empty());
    }

    // A page recording read aloud sentence by sentence, with room noise between,
    // is cut at the sentences; each part becomes its hotspot's sound.
    void aPageRecordingIsCutIntoItsSentences() {
        const std::vector<std::string> texts = {"Good morning, children.", "Sit down, please.",
                                                "Open your books."};
        // Rate 0 stands for "not known yet"; the first spoken sentence sets it.
        SoundClip page{0, {}};
        std::vector<std::pair<double, double>> truth;
        // Reads page.rate at the time of the call, so it must run after the rate is set: at rate 0
        // it would add nothing.
        const auto room = [&](double seconds) {
            for (int i = 0; i < int(seconds * page.rate); ++i)
                page.samples.push_back(static_cast<std::int16_t>((i * 7919LL) % 41 - 20));
        };
        for (const std::string& text : texts) {
            const auto spoken = readWave(spokenSound(text, "eng"));
            QVERIFY(spoken);
            if (page.rate == 0) {
                page.rate = spoken->rate;
                room(0.8);
            }
            // Taken before the speech goes in, and the end straight after, so truth holds the
            // speech without the room noise. The first sentence starts at 0.8 s.
            const double start = page.seconds();
            page.samples.insert(page.samples.end(), spoken->samples.begin(), spoken->samples.end());
            truth.emplace_back(start, page.seconds());
            room(0.8);
        }
        QTemporaryDir dir;
        const QString path = dir.path() + "/page-002.wav";
        {
            // The block closes the file, so all bytes are written out before readRecording opens
            // it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const Bytes wav = norvel::pcmWave(page.samples, 1, page.rate);
            file.write(reinterpret_cast<const char*>(wav.data()), qint64(wav.size()));
        }
        std::string error;
        const auto read = readRecording(path.toStdString(), error);
        QVERIFY2(read, error.c_str());
        // The same count of samples shows that reading neither trims nor resamples this wave.
        QCOMPARE(read->samples.size(), page.samples.size());

        RecordingDialog dialog(*read, texts, "eng");
        // The spy is connected after the dialog is built, so the result has to arrive later,
        // through the event loop that wait() runs for up to 60 s.
        QSignalSpy aligned(&dialog, &RecordingDialog::aligned);
        QVERIFY(aligned.wait(60000));
        QCOMPARE(aligned.first().first().toBool(), true);
        const auto spans = dialog.spans();
        QCOMPARE(spans.size(), texts.size());
        // The edges of a cut may lie in the room noise, so the middle is compared. Speech from 0.8
        // to 2.0 s cut as 0.7 to 2.2 s has its middle at 1.45 s and passes.
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const double middle = (spans[i].start + spans[i].end) / 2;
            QVERIFY2(middle > truth[i].first && middle < truth[i].second,
                     qPrintable(QString("sentence %1 at %2..%3, spoken %4..%5")
                                    .arg(i)
                                    .arg(spans[i].start)
                                    .arg(spans[i].end)
                                    .arg(truth[i].first)
                                    .arg(truth[i].second)));
        }
        std::vector<Hotspot> hotspots(3);
        // Span i goes to hotspot i, so both lists have to be in reading order.
        const auto sounded = withRecordedSounds(hotspots, *read, spans);
        for (std::size_t i = 0; i < 3; ++i) {
            QVERIFY(sounded[i].sound);
            const auto clip = readWave(*sounded[i].sound);
            QVERIFY(clip);
            const double spoken = truth[i].second - truth[i].first;
            QVERIFY2(std::abs(clip->seconds() - spoken) < 0.4,
                     qPrintable(QString("%1 s for %2 s").arg(clip->seconds()).arg(spoken)));
        }
        // Nothing readable: said, and nothing made.
        QFile junk(dir.path() + "/junk.mp3");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a recording");
        junk.close();
        QVERIFY(!readRecording(junk.fileName().toStdString(), error));
        QVERIFY(!error.empty());
        // With no sentences there is nothing to align, and the call reports failure.
        QVERIFY(!alignRecording(*read, {}, "eng", error));
    }

    // The panel in the window: a take recorded, trimmed, kept as an edit that
    // undoes; a discarded take changes nothing.
    void recordKeepAndDiscard_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept") << true;
        QTest::newRow("discarded") << false;
    }
    void recordKeepAndDiscard() {
        QFETCH(bool, keep);
        QTemporaryDir dir;
        test::FixtureBook book;
        book.pictureSpreads = 1;
        book.hotspots[1] = {{40, 100, 200, 140, "Hello."}};
        QVERIFY(test::buildFixtureBook(dir.path(), book));
        // Longer than the take: the driver reads it at the pace of a microphone.
        const QString input = writeRaw(dir.path() + "/take.raw", spokenTake(0.6, 4.0));
        // Set before the window exists, because SDL picks its driver from the environment when
        // audio starts.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILEIN", input.toLocal8Bit());
        // The disk driver writes playback to a file too; this keeps that file in the temporary
        // folder.
        qputenv("SDL_DISKAUDIOFILE", (dir.path() + "/played.raw").toLocal8Bit());
        {
            StudioWindow window;
            window.setUsersRoot({});
            window.setRecoveryRoot({});
            QVERIFY(window.openBook(dir.path()));
            window.selectHotspot(0);
            SoundPanel* panel = window.soundPanel();
            // Kept from before the take, so that the check below can tell a new sound from one
            // that was there already.
            const SharedBytes before = window.editor()->book().spread(1).hotspots[0].sound;
            // Without a count-in, recording is under way as soon as record() returns.
            panel->setCountIn(0);
            panel->record();
            QVERIFY(panel->isRecording());
            // The sentence and some room after it.
            QTest::qWait(1800);
            // At kRate, 1.8 s hold the 0.5 s of noise, the 0.6 s tone and about 0.7 s of the tail.
            // The kept sound must be under 1 s, so it has been trimmed.
            panel->stopRecording();
            QVERIFY(panel->hasTake());
            if (keep) {
                panel->keepTake();
                const SharedBytes after = window.editor()->book().spread(1).hotspots[0].sound;
                QVERIFY(after && after != before);
                const auto clip = readWave(*after);
                QVERIFY(clip);
                QVERIFY2(clip->seconds() > 0.5 && clip->seconds() < 1.0,
                         qPrintable(QString::number(clip->seconds())));
                QCOMPARE(window.editor()->undoText(), std::string("Record sound"));
                QVERIFY(window.editor()->isChanged());
            } else {
                panel->discardTake();
                QVERIFY(!panel->hasTake());
                QVERIFY(!window.editor()->isChanged());
            }
        }
        // The window is gone by now. The environment belongs to the whole process, so the tests
        // that follow get the dummy driver.
        qunsetenv("SDL_DISKAUDIOFILEIN");
        qunsetenv("SDL_DISKAUDIOFILE");
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    void aMissingMicrophoneIsSaidAndBlocksNothing() {
        QTemporaryDir dir;
        test::FixtureBook book;
        book.pictureSpreads = 1;
        book.hotspots[1] = {{40, 100, 200, 140, "Hello."}};
        QVERIFY(test::buildFixtureBook(dir.path(), book));
        // SDL knows no driver of this name, so audio cannot start, whatever hardware the machine
        // has.
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        {
            StudioWindow window;
            window.setUsersRoot({});
            window.setRecoveryRoot({});
            QVERIFY(window.openBook(dir.path()));
            window.selectHotspot(0);
            window.soundPanel()->setCountIn(0);
            window.soundPanel()->record();
            QVERIFY(!window.soundPanel()->isRecording());
            // Looks through all the panel's labels for the opening words, so the rest of the
            // message is free to vary.
            bool said = false;
            for (QLabel* label : window.soundPanel()->findChildren<QLabel*>())
                said = said || label->text().startsWith("The microphone cannot be used");
            QVERIFY(said);
            // The hotspots are still edited.
            QVERIFY(const_cast<BookEditor*>(window.editor())->setText(1, 0, "Hi."));
        }
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output has to be included here.
QTEST_MAIN(TestStudioSound)
#include "test_studio_sound.moc"
