// SPDX-License-Identifier: GPL-3.0-or-later
// espeak-ng reading through its library: both book languages, and many
// threads at once (the make command aligns spreads in parallel).

#include "tools/bookmake/audio/book_audio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstring>

#include <future>
#include <vector>

using namespace norvel::bookaudio;

class TestSynthesize : public QObject {
    Q_OBJECT
private slots:
    void readsEachLanguage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lang");
        QTest::newRow("English") << "Open your books, please."
                                 << "eng";
        QTest::newRow("Chinese with English") << "这是一只猫。This is a cat."
                                              << "chi_sim+eng";
    }

    void readsEachLanguage() {
        QFETCH(QString, text);
        QFETCH(QString, lang);
        const Pcm pcm = synthesize(text.toStdString(), lang.toStdString());
        QVERIFY(pcm.rate > 0);
        const double seconds = static_cast<double>(pcm.samples.size()) / pcm.rate;
        QVERIFY2(seconds > 0.8 && seconds < 6, qPrintable(QString::number(seconds)));
    }

    // Each sentence is read by a voice of its own language, whatever the
    // book's mode: an English sentence of a Chinese-and-English book by the
    // English voice, a Chinese one by the Mandarin voice.
    void eachSentenceInItsOwnVoice_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("sameAsIn");
        QTest::addColumn<bool>("same");
        QTest::newRow("English in the mixed mode") << "This is a cat."
                                                   << "chi_sim+eng"
                                                   << "eng" << true;
        QTest::newRow("English in a Chinese book") << "Good morning."
                                                   << "chi_sim"
                                                   << "eng" << true;
        QTest::newRow("Chinese in the mixed mode") << "这是一只猫。"
                                                   << "chi_sim+eng"
                                                   << "eng" << false;
        QTest::newRow("Chinese in a Chinese book") << "我喜欢读书。"
                                                   << "chi_sim"
                                                   << "chi_sim+eng" << true;
    }

    void eachSentenceInItsOwnVoice() {
        QFETCH(QString, text);
        QFETCH(QString, lang);
        QFETCH(QString, sameAsIn);
        QFETCH(bool, same);
        const Pcm pcm = synthesize(text.toStdString(), lang.toStdString());
        QVERIFY(!pcm.samples.empty());
        QCOMPARE(pcm.samples == synthesize(text.toStdString(), sameAsIn.toStdString()).samples,
                 same);
    }

    void emptyTextReadsNothing() { QVERIFY(synthesize("", "eng").samples.empty()); }

    // A reading depends on its text alone: not on what was read before it nor
    // on calls from other threads at the same time (the make command needs the
    // same bytes on a rerun, and reads spreads in parallel).
    void readingsDependOnTheTextAlone() {
        const std::vector<std::string> texts = {"One, two, three.", "我喜欢读书。",
                                                "Good morning, Miss Li."};
        const std::vector<std::string> langs = {"eng", "chi_sim+eng", "eng"};
        std::vector<Pcm> alone;
        for (std::size_t i = 0; i < texts.size(); ++i)
            alone.push_back(synthesize(texts[i], langs[i]));
        std::vector<std::future<Pcm>> together;
        for (int round = 0; round < 4; ++round)
            for (std::size_t i = 0; i < texts.size(); ++i)
                together.push_back(std::async(std::launch::async,
                                              [&, i] { return synthesize(texts[i], langs[i]); }));
        for (std::size_t k = 0; k < together.size(); ++k)
            QVERIFY(together[k].get().samples == alone[k % texts.size()].samples);
    }

    // A reading is the helper's own, as a process of its own started for it
    // reads it, whichever way the program has it read.
    void readingIsTheHelpersOwn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("voice");
        QTest::newRow("English") << "Open your books, please."
                                 << "eng"
                                 << "en";
        QTest::newRow("Chinese") << "我喜欢读书。"
                                 << "chi_sim"
                                 << "cmn";
    }

    void readingIsTheHelpersOwn() {
        QFETCH(QString, text);
        QFETCH(QString, lang);
        QFETCH(QString, voice);
        synthesize("Good morning.", lang.toStdString()); // not the first reading in the voice
        QProcess helper;
        helper.start(QString::fromStdString(speechHelperPath()), {voice, text});
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitCode(), 0);
        const QByteArray bytes = helper.readAllStandardOutput();
        const Pcm pcm = synthesize(text.toStdString(), lang.toStdString());
        QCOMPARE(static_cast<qsizetype>(sizeof(int) + 2 * pcm.samples.size()), bytes.size());
        int rate = 0;
        std::memcpy(&rate, bytes.data(), sizeof rate);
        QCOMPARE(pcm.rate, rate);
        for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
            short sample = 0;
            std::memcpy(&sample, bytes.data() + sizeof rate + 2 * i, sizeof sample);
            QCOMPARE(pcm.samples[i], static_cast<float>(sample) / 32768.0f);
        }
    }

    // A helper serving a voice that has gone (killed) costs no reading: the
    // next is read by a process of its own, the same.
    void aServerThatWentCostsNoReading() {
        const std::string text = "Where is my red pencil?";
        const Pcm before = synthesize(text, "eng");
        QVERIFY(!before.samples.empty());
        int killed = 0;
        QDir tasks("/proc/self/task");
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks.filePath(task + "/children"));
            QVERIFY(children.open(QIODevice::ReadOnly));
            for (const QByteArray& pid : children.readAll().split(' ')) {
                QFile command("/proc/" + pid.trimmed() + "/cmdline");
                if (!pid.trimmed().isEmpty() && command.open(QIODevice::ReadOnly) &&
                    command.readAll().contains(QByteArray("--serve\0en", 10)))
                    killed += ::kill(pid.trimmed().toInt(), SIGKILL) == 0 ? 1 : 0;
            }
        }
        QCOMPARE(killed, 1);
        for (int i = 0; i < 2; ++i)
            QVERIFY(synthesize(text, "eng").samples == before.samples);
    }

    // A kept reading is given for its own text and voice only, on any thread,
    // with the samples a new reading gives.
    void keptReadingsAreNewReadings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keptIn");
        QTest::addColumn<QString>("askedIn");
        QTest::addColumn<bool>("otherThread");
        QTest::newRow("kept, asked on another thread") << "Good morning, Miss Li."
                                                       << "eng"
                                                       << "eng" << true;
        QTest::newRow("kept in the Mandarin voice, asked in English") << "这是一只猫。"
                                                                      << "chi_sim"
                                                                      << "eng" << false;
    }

    void keptReadingsAreNewReadings() {
        QFETCH(QString, text);
        QFETCH(QString, keptIn);
        QFETCH(QString, askedIn);
        QFETCH(bool, otherThread);
        const std::string t = text.toStdString(), asked = askedIn.toStdString();
        const Pcm fresh = synthesize(t, asked);
        ReadingCache cache;
        cache.prefetch({t, t}, keptIn.toStdString());
        const Pcm given =
            otherThread ? std::async(std::launch::async, [&] { return synthesize(t, asked); }).get()
                        : synthesize(t, asked);
        QVERIFY(!given.samples.empty());
        QVERIFY(given.rate == fresh.rate && given.samples == fresh.samples);
    }
};

QTEST_GUILESS_MAIN(TestSynthesize)
#include "test_synthesize.moc"
