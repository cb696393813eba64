// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting page recordings into sentences: boundaries against the truth of
// recordings read by another voice at another pace, and the recordings that
// must be refused.

#include "tests/bookaudio/page_recording.h"
#include "tests/platform/external_tools.h"
#include "tools/bookmake/audio/book_audio.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

using namespace norvel::bookaudio;
using norvel::test::Reader;

// Has espeak-ng read known sentences aloud, hands the recording and the same sentences to
// alignSentences, and compares the returned segments with the truth readPage kept. Each _data
// function fills typed columns that the test of the same name fetches row by row, which is why the
// types here are registered with Qt's meta-object system first. A second table holds recordings
// that must yield no segments and a particular AlignProblem. The espeak-ng program is looked for
// once, before any row is built.
Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(norvel::test::Reader)
Q_DECLARE_METATYPE(norvel::bookaudio::Pcm)
Q_DECLARE_METATYPE(norvel::bookaudio::AlignProblem)

namespace {

const std::vector<std::string> greeting = {"Hello, I'm Tom.", "What's your name?",
                                           "My name is Lily.", "Nice to meet you!"};
const std::vector<std::string> family = {
    "This is my family.", "My father is a doctor.", "My mother is a teacher.",
    "I have a little brother, and he is three.", "We love each other."};
const std::vector<std::string> rainbow = {
    "Look at the rainbow!", "It is red, orange, yellow, green, blue and purple.", "How beautiful!"};
const std::vector<std::string> classroom = {"Good morning!",      "Good morning, Miss Li.",
                                            "Sit down, please.",  "Thank you.",
                                            "Open your books.",   "Let's read.",
                                            "Listen and repeat.", "Well done!"};
const std::vector<std::string> chinese = {"你好！", "我叫李明。", "这是我的新书包。",
                                          "我们一起去公园吧。"};
const std::vector<std::string> mixed = {"Hello! 你好！", "This is a cat. 这是一只猫。",
                                        "I like it. 我喜欢它。"};

// The test set: pages read in other voices and paces, in both language
// modes, with pauses inside sentences, room noise and mains hum.
struct TestPage {
    std::vector<std::string> sentences;
    const char* lang;
    Reader reader;
    unsigned seed;
    double minPause, maxPause, noiseBelow, commaPause;
    bool hum;
};

const std::vector<TestPage>& testSet() {
    static const std::vector<TestPage> pages = {
        {greeting, "eng", {"en+f3", 140}, 1, 0.3, 1.0, 30, 0, false},
        {family, "eng", {"en-us+m3", 210}, 2, 0.3, 1.0, 30, 0, true},
        {rainbow, "eng", {"en+f2", 150}, 7, 0.3, 1.0, 30, 0.4, true},
        {classroom, "eng", {"en-us+f3", 140}, 8, 0.2, 0.5, 20, 0.4, true},
        {family, "chi_sim+eng", {"en+f3", 170}, 11, 0.2, 0.6, 25, 0, true},
        {classroom, "chi_sim+eng", {"en-us+m3", 150}, 12, 0.3, 1.0, 30, 0.4, false},
        {mixed, "chi_sim+eng", {"cmn+f3", 150}, 6, 0.3, 1.0, 30, 0, true},
        {chinese, "chi_sim", {"cmn+m3", 140}, 13, 0.3, 0.8, 25, 0, true},
    };
    return pages;
}

norvel::test::PageRecording recordPage(const TestPage& p) {
    auto page = norvel::test::readPage(p.sentences, p.reader, p.seed, p.minPause, p.maxPause,
                                       p.noiseBelow, p.commaPause);
    if (p.hum && !page.truth.empty()) { // 50 Hz and its harmonic, 10 dB under the speech
        const double level = 0.3 * norvel::test::rms(page.pcm.samples);
        for (std::size_t i = 0; i < page.pcm.samples.size(); ++i) {
            const double t = static_cast<double>(i) / page.pcm.rate;
            page.pcm.samples[i] += static_cast<float>(
                level * (std::sin(2 * M_PI * 50 * t) + 0.5 * std::sin(2 * M_PI * 100 * t)));
        }
    }
    return page;
}

} // namespace

class TestAlignSentences : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A skip in initTestCase skips the whole class, so a machine without the program reports
        // skipped tests rather than failed ones.
        if (!norvel::test::haveTool("espeak-ng"))
            QSKIP("the espeak-ng program makes the recordings");
    }

    void boundariesFollowTheReader_data() {
        QTest::addColumn<std::vector<std::string>>("sentences");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<double>("commaPause");
        QTest::newRow("greeting, slow woman")
            << greeting << "eng" << Reader{"en+f3", 140} << 1u << 0.0;
        QTest::newRow("family, fast man")
            << family << "eng" << Reader{"en-us+m3", 210} << 2u << 0.0;
        QTest::newRow("rainbow, slow British")
            << rainbow << "eng" << Reader{"en-gb-x-rp+f2", 120} << 3u << 0.0;
        QTest::newRow("classroom, eight short")
            << classroom << "eng" << Reader{"en+m7", 165} << 4u << 0.0;
        QTest::newRow("family, much faster")
            << family << "eng" << Reader{"en+f4", 260} << 5u << 0.0;
        QTest::newRow("mixed Chinese and English")
            << mixed << "chi_sim+eng" << Reader{"cmn+f3", 150} << 6u << 0.0;
        // English sentences of a book read with Chinese beside English are
        // aligned with an English reading all the same.
        QTest::newRow("family, Chinese and English mode")
            << family << "chi_sim+eng" << Reader{"en+f3", 170} << 11u << 0.0;
        QTest::newRow("classroom, Chinese and English mode, breaths at commas")
            << classroom << "chi_sim+eng" << Reader{"en-us+m3", 150} << 12u << 0.4;
        // Pauses inside sentences as long as those between them: only the
        // alignment can tell which pause ends a sentence.
        QTest::newRow("rainbow, a breath at every comma")
            << rainbow << "eng" << Reader{"en+f2", 150} << 7u << 0.4;
        QTest::newRow("classroom, a breath at every comma")
            << classroom << "eng" << Reader{"en-us+f3", 140} << 8u << 0.4;
        QTest::newRow("classroom, racing then slowing, breaths at commas")
            << classroom << "eng" << Reader{"en+m3", 280, 100} << 9u << 0.4;
        QTest::newRow("family, slowing, breaths at commas")
            << family << "eng" << Reader{"en+f3", 240, 110} << 10u << 0.5;
    }

    // Every sentence's start and end are boundaries; at least 95% of them land
    // within 150 ms of where the speech truly starts or ends.
    void boundariesFollowTheReader() {
        QFETCH(std::vector<std::string>, sentences);
        QFETCH(QString, lang);
        QFETCH(Reader, reader);
        QFETCH(unsigned, seed);
        QFETCH(double, commaPause);
        const auto page = norvel::test::readPage(sentences, reader, seed, 0.3, 1.0, 30, commaPause);
        QVERIFY2(!page.truth.empty(), "espeak-ng made no recording");

        AlignProblem problem = AlignProblem::Failed;
        const auto segments = alignSentences(page.pcm, sentences, lang.toStdString(), &problem);
        QCOMPARE(problem, AlignProblem::None);
        QVERIFY(segments);
        QCOMPARE(segments->size(), sentences.size());

        int misses = 0;
        QString report;
        for (std::size_t k = 0; k < sentences.size(); ++k) {
            const auto& got = (*segments)[k];
            const auto& truth = page.truth[k];
            QVERIFY(got.start <= got.end);
            if (k > 0)
                QVERIFY((*segments)[k - 1].end <= got.start);
            for (double error : {got.start - truth.start, got.end - truth.end}) {
                if (std::abs(error) > 0.150)
                    ++misses;
            }
            report += QString("%1: %2-%3 (truth %4-%5)\n")
                          .arg(k)
                          .arg(got.start, 0, 'f', 3)
                          .arg(got.end, 0, 'f', 3)
                          .arg(truth.start, 0, 'f', 3)
                          .arg(truth.end, 0, 'f', 3);
        }
        for (const Segment& s : *segments)
            QVERIFY2(!alignsPoorly(s), qPrintable(report + QString::number(s.contrast)));
        const int boundaries = 2 * static_cast<int>(sentences.size());
        QVERIFY2(misses <= boundaries / 20, qPrintable(report));
    }

    void refusedRecordings_data() {
        QTest::addColumn<Pcm>("recording");
        QTest::addColumn<std::vector<std::string>>("sentences");
        QTest::addColumn<AlignProblem>("problem");
        const int rate = 22050;
        QTest::newRow("no samples") << Pcm{rate, {}} << greeting << AlignProblem::Silent;
        QTest::newRow("digital silence")
            << Pcm{rate, std::vector<float>(5 * rate, 0.0f)} << greeting << AlignProblem::Silent;
        Pcm hiss{rate, std::vector<float>(5 * rate, 0.0f)};
        norvel::test::addNoise(hiss, 0.05, 7);
        QTest::newRow("room noise alone") << hiss << greeting << AlignProblem::Silent;
        Pcm roar{rate, std::vector<float>(5 * rate, 0.0f)};
        norvel::test::addNoise(roar, 1.0, 11);
        for (float& s : roar.samples)
            s = std::clamp(s, -1.0f, 1.0f); // as the decoder gives it
        QTest::newRow("full-scale white noise") << roar << greeting << AlignProblem::NoSpeech;

        const Reader reader{"en+f3", 160};
        Pcm whisper = norvel::test::readPage(greeting, reader, 8).pcm;
        for (float& s : whisper.samples)
            s *= 0.001f; // some 60 dB down: the level was never turned up
        QTest::newRow("far too quiet") << whisper << greeting << AlignProblem::Silent;
        const auto firstOnly = norvel::test::readPage({family.front()}, reader, 9).pcm;
        QTest::newRow("one sentence of five") << firstOnly << family << AlignProblem::TooShort;
        QTest::newRow("no rate") << Pcm{0, firstOnly.samples} << family << AlignProblem::Failed;
    }

    void refusedRecordings() {
        QFETCH(Pcm, recording);
        QFETCH(std::vector<std::string>, sentences);
        QFETCH(AlignProblem, problem);
        // None is not expected by any row, so a call that refuses without giving a reason fails
        // the comparison.
        AlignProblem got = AlignProblem::None;
        QVERIFY(!alignSentences(recording, sentences, "eng", &got));
        QCOMPARE(got, problem);
    }

    // Each cut says how long its text takes at the reader's pace. Where the
    // reader said at length what the page prints short, some cut is far
    // longer or shorter than its text (the make then flags it); where the
    // recording reads the page, none is.
    void aCutKnowsHowLongItsTextReads_data() {
        QTest::addColumn<std::vector<std::string>>("read");
        QTest::addColumn<bool>("outOfLength");
        QTest::newRow("the page as printed") << greeting << false;
        QTest::newRow("a sentence said at length")
            << std::vector<std::string>{"Hello, I'm Tom.",
                                        "What's your name? Tell me, and tell me where you live, "
                                        "and what you like to eat.",
                                        "My name is Lily.", "Nice to meet you!"}
            << true;
    }

    void aCutKnowsHowLongItsTextReads() {
        QFETCH(std::vector<std::string>, read);
        QFETCH(bool, outOfLength);
        const auto page = norvel::test::readPage(read, Reader{"en+f3", 160}, 13);
        AlignProblem problem = AlignProblem::Failed;
        const auto segments = alignSentences(page.pcm, greeting, "eng", &problem);
        QVERIFY(segments && segments->size() == greeting.size());
        bool out = false;
        QString seen;
        for (const Segment& s : *segments) {
            QVERIFY(s.predicted > 0);
            const double ratio = (s.end - s.start) / s.predicted;
            out = out || ratio > 2 || ratio < 0.5;
            seen += QString::number(ratio) + " ";
        }
        QVERIFY2(out == outOfLength, qPrintable(seen));
    }

    // A grid of words read column by column: the reading in that order is
    // clearly more like the recording than the one row by row.
    void theRecordingsOrderCostsLess() {
        const std::vector<std::string> byColumn = {"Apple.",  "Pear.",   "Grape.",
                                                   "Banana.", "Orange.", "Lemon."};
        const std::vector<std::string> byRow = {"Apple.",  "Banana.", "Pear.",
                                                "Orange.", "Grape.",  "Lemon."};
        const auto page = norvel::test::readPage(byColumn, Reader{"en+m3", 150}, 14);
        double columnCost = 0, rowCost = 0;
        AlignProblem problem = AlignProblem::Failed;
        QVERIFY(alignSentences(page.pcm, byColumn, "eng", &problem, &columnCost));
        QVERIFY(alignSentences(page.pcm, byRow, "eng", &problem, &rowCost));
        QVERIFY2(columnCost > 0 && columnCost < 0.95 * rowCost,
                 qPrintable(QString("%1 against %2").arg(columnCost).arg(rowCost)));
    }

    // Every boundary of the test set's pages, per language mode: how far each
    // clip's edge (its guard included) lies from the speech's true edge; and
    // no clip of them loses its sentence's end.
    void boundariesOverPagesOfEveryKind() {
        std::map<std::string, std::vector<double>> errors; // per language mode
        for (const TestPage& p : testSet()) {
            const auto page = recordPage(p);
            QVERIFY(!page.truth.empty());
            AlignProblem problem = AlignProblem::Failed;
            const auto segments = alignSentences(page.pcm, p.sentences, p.lang, &problem);
            QVERIFY(segments && segments->size() == p.sentences.size());
            double lost = 0;
            for (std::size_t k = 0; k < p.sentences.size(); ++k) {
                errors[p.lang].push_back(std::abs(page.truth[k].start - (*segments)[k].start));
                errors[p.lang].push_back(std::abs((*segments)[k].end - page.truth[k].end));
                lost = std::max(lost, page.truth[k].end - (*segments)[k].end);
            }
            qInfo("%s, seed %u, room %.0f dB under: the most of an end lost %.0f ms", p.lang,
                  p.seed, p.noiseBelow, 1000 * lost);
            QVERIFY2(lost <= 0.030, qPrintable(QString::number(lost)));
        }
        for (auto& [lang, e] : errors) {
            std::sort(e.begin(), e.end());
            const double p90 = e[e.size() * 9 / 10];
            qInfo("%s: %zu boundaries: median %.0f ms, 90th percentile %.0f ms, worst %.0f ms",
                  lang.c_str(), e.size(), 1000 * e[e.size() / 2], 1000 * p90, 1000 * e.back());
            QVERIFY2(p90 <= 0.070, qPrintable(QString::number(p90)));
            QVERIFY2(e.back() <= 0.100, qPrintable(QString::number(e.back())));
        }
    }

    // A page read in a room ever louder: each clip keeps its sentence's end,
    // the last breath of a word under the room's own level included, and
    // runs on neither into the next sentence's speech nor past its own by
    // more than the longest guard (and a frame). One voice's endings
    // ("please", "read") trail off so faintly that a room 25-30 dB under the
    // speech hides them without lifting its level at all, and the guard grows
    // only in a louder room.
    void wordEndsSurviveTheRoom_data() {
        QTest::addColumn<int>("page"); // in the test set
        QTest::addColumn<double>("noiseBelow");
        for (const int page : {0, 3, 4, 7})
            for (const double noiseBelow : {30.0, 25.0, 20.0, 15.0})
                QTest::addRow("page %d, room %.0f dB under", page, noiseBelow)
                    << page << noiseBelow;
    }

    void wordEndsSurviveTheRoom() {
        QFETCH(int, page);
        QFETCH(double, noiseBelow);
        TestPage p = testSet()[static_cast<std::size_t>(page)];
        p.noiseBelow = noiseBelow;
        const auto recorded = recordPage(p);
        QVERIFY(!recorded.truth.empty());
        AlignProblem problem = AlignProblem::Failed;
        const auto segments = alignSentences(recorded.pcm, p.sentences, p.lang, &problem);
        QVERIFY(segments && segments->size() == p.sentences.size());
        QString report;
        double lost = 0, over = 0;
        for (std::size_t k = 0; k < segments->size(); ++k) {
            const double end = (*segments)[k].end, truth = recorded.truth[k].end;
            report +=
                QString("%1: %2 (truth %3)\n").arg(k).arg(end, 0, 'f', 3).arg(truth, 0, 'f', 3);
            lost = std::max(lost, truth - end);
            over = std::max(over, end - truth);
            if (k + 1 < segments->size())
                QVERIFY2(end <= recorded.truth[k + 1].start, qPrintable(report));
        }
        qInfo("the most of an end lost %.0f ms, the most run on %.0f ms", 1000 * lost, 1000 * over);
        QVERIFY2(over <= 0.175, qPrintable(report));
        QEXPECT_FAIL("page 3, room 30 dB under", "an ending wholly under the room", Continue);
        QEXPECT_FAIL("page 3, room 25 dB under", "an ending wholly under the room", Continue);
        QVERIFY2(lost <= 0.030, qPrintable(report));
    }

    // Every cut of the test set's recordings, and of the pages above, is
    // clearly more like its own sentence's reading in order than backwards:
    // none is doubted.
    void cleanPagesRaiseNoDoubt() {
        double highest = 0;
        for (const TestPage& p : testSet()) {
            AlignProblem problem = AlignProblem::Failed;
            const auto segments = alignSentences(recordPage(p).pcm, p.sentences, p.lang, &problem);
            QVERIFY(segments && segments->size() == p.sentences.size());
            for (std::size_t k = 0; k < segments->size(); ++k) {
                const Segment& s = (*segments)[k];
                QVERIFY(s.contrast > 0);
                highest = std::max(highest, s.contrast);
                QVERIFY2(!alignsPoorly(s), qPrintable(QString("\"%1\" (%2, seed %3): %4")
                                                          .arg(p.sentences[k].c_str())
                                                          .arg(p.lang)
                                                          .arg(p.seed)
                                                          .arg(s.contrast)));
            }
        }
        qInfo("the highest contrast of a clean cut: %.2f (doubted over %.2f)", highest,
              kDoubtfulContrast);
    }

    // One sentence's stretch of a page holds something else: another text
    // read, noise as loud as the speech, or the room with a cough. That cut
    // is doubted.
    void aCutHoldingSomethingElseIsDoubted_data() {
        QTest::addColumn<int>("page"); // in the test set
        QTest::addColumn<int>("sentence");
        QTest::addColumn<QString>("instead");
        for (const auto& [page, sentence] : {std::pair{1, 2}, std::pair{3, 5}, std::pair{4, 0}})
            for (const char* instead : {"another text", "noise", "a cough"})
                QTest::addRow("page %d sentence %d: %s", page, sentence, instead)
                    << page << sentence << QString(instead);
    }

    void aCutHoldingSomethingElseIsDoubted() {
        QFETCH(int, page);
        QFETCH(int, sentence);
        QFETCH(QString, instead);
        TestPage p = testSet()[static_cast<std::size_t>(page)];
        const auto k = static_cast<std::size_t>(sentence);
        const std::vector<std::string> printed = p.sentences;
        if (instead == "another text")
            p.sentences[k] = "The yellow bus takes us all to the zoo on Sunday.";
        auto recorded = recordPage(p);
        QVERIFY(!recorded.truth.empty());
        if (instead != "another text") {
            std::vector<float>& samples = recorded.pcm.samples;
            const int rate = recorded.pcm.rate;
            const auto from = static_cast<std::ptrdiff_t>(recorded.truth[k].start * rate);
            const auto to = static_cast<std::ptrdiff_t>(recorded.truth[k].end * rate);
            const double room = norvel::test::rms({samples.begin(), samples.begin() + rate / 4});
            const double loud = norvel::test::rms({samples.begin() + from, samples.begin() + to});
            Pcm fill{rate, std::vector<float>(static_cast<std::size_t>(to - from), 0.0f)};
            norvel::test::addNoise(fill, instead == "noise" ? loud : room, 23);
            if (instead == "a cough") { // a fifth of a second's burst, dying away, in the middle
                Pcm burst{rate, std::vector<float>(static_cast<std::size_t>(0.2 * rate), 0.0f)};
                norvel::test::addNoise(burst, 2 * loud, 24);
                const std::size_t at = (fill.samples.size() - burst.samples.size()) / 2;
                for (std::size_t i = 0; i < burst.samples.size(); ++i)
                    fill.samples[at + i] +=
                        burst.samples[i] * static_cast<float>(std::exp(-12.0 * i / rate));
            }
            std::copy(fill.samples.begin(), fill.samples.end(), samples.begin() + from);
        }
        AlignProblem problem = AlignProblem::Failed;
        const auto segments = alignSentences(recorded.pcm, printed, p.lang, &problem);
        QVERIFY(segments && segments->size() == printed.size());
        QString seen;
        for (const Segment& s : *segments)
            seen += QString::number(s.contrast, 'f', 2) + " ";
        QVERIFY2(alignsPoorly((*segments)[k]), qPrintable(seen));
    }

    void noSentencesNoSegments() {
        const auto page = norvel::test::readPage({"Hello!"}, Reader{"en", 175}, 10);
        AlignProblem problem = AlignProblem::Failed;
        const auto segments = alignSentences(page.pcm, {}, "eng", &problem);
        // Having nothing to align is a success: the optional holds an empty list, whereas a
        // refusal holds no list at all.
        QVERIFY(segments && segments->empty());
        QCOMPARE(problem, AlignProblem::None);
    }
};

QTEST_GUILESS_MAIN(TestAlignSentences)
#include "test_align_sentences.moc"
