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

using namespace norvel::bookaudio;
using norvel::test::Reader;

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
const std::vector<std::string> mixed = {"Hello! 你好！", "This is a cat. 这是一只猫。",
                                        "I like it. 我喜欢它。"};

} // namespace

class TestAlignSentences : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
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
        AlignProblem got = AlignProblem::None;
        QVERIFY(!alignSentences(recording, sentences, "eng", &got));
        QCOMPARE(got, problem);
    }

    void noSentencesNoSegments() {
        const auto page = norvel::test::readPage({"Hello!"}, Reader{"en", 175}, 10);
        AlignProblem problem = AlignProblem::Failed;
        const auto segments = alignSentences(page.pcm, {}, "eng", &problem);
        QVERIFY(segments && segments->empty());
        QCOMPARE(problem, AlignProblem::None);
    }
};

QTEST_GUILESS_MAIN(TestAlignSentences)
#include "test_align_sentences.moc"
