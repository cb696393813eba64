// SPDX-License-Identifier: GPL-3.0-or-later
// The rules behind make that need no picture: words to sentences, sentences
// to non-overlapping hotspots, the sentences file a teacher corrects, and the
// check of the sounds the viewer plays.

#include "tools/bookrules/hotspot_layout.h"
#include "tools/bookrules/review_file.h"
#include "tools/bookrules/review_flags.h"
#include "tools/bookrules/ruled_table.h"
#include "tools/bookrules/sentence_builder.h"
#include "tools/bookrules/wave_format.h"

#include <QLine>
#include <QSize>
#include <QTest>

using namespace norvel;
using namespace norvel::bookmake;

namespace {

// Words laid out as print: each line is 40 px of ink above the baseline, words
// 20 px apart; "x:" at the start of a word's text sets its left edge.
struct Line {
    int paragraph;
    int x;
    int baseline;
    QStringList words;
    // Given to each word of the line. Rows that stand for misread print lower it; a single word is
    // lowered after lay() has run, in wordsBecomeSentences().
    float confidence = 95;
};

// Boxes are built from letter counts alone, so a test can work out its expected pixels by hand:
// "The" at 100 covers 100 to 166 and the next word starts at 186.
std::vector<OcrWord> lay(const std::vector<Line>& lines) {
    std::vector<OcrWord> out;
    int lineIndex = 0;
    for (const Line& l : lines) {
        int x = l.x;
        for (const QString& raw : l.words) {
            QString text = raw;
            // The prefix counts as a position when a positive whole number stands before the
            // colon; other text stays whole. "200:Count" puts "Count" at 200, leaving a wide gap
            // after the word before it, and the following words carry on from there.
            if (const int colon = text.indexOf(':'); colon > 0 && text.left(colon).toInt() > 0) {
                x = text.left(colon).toInt();
                text = text.mid(colon + 1);
            }
            const int width = 22 * static_cast<int>(text.size());
            OcrWord w;
            w.text = text.toStdString();
            w.box = {x, l.baseline - 40, x + width, l.baseline};
            w.lineBox = {l.x, l.baseline - 40, l.x + 600, l.baseline + 10};
            w.baseline = l.baseline;
            w.confidence = l.confidence;
            w.paragraph = l.paragraph;
            w.line = lineIndex;
            out.push_back(w);
            x += width + 20;
        }
        ++lineIndex;
    }
    return out;
}

QStringList texts(const std::vector<FoundSentence>& sentences) {
    QStringList out;
    for (const FoundSentence& s : sentences)
        out << QString::fromStdString(s.text);
    return out;
}

// Rules drawn three pixels thick with smoothed edges, as runs a pixel thick;
// a line with y1 == y2 runs across, else down.
std::vector<RuledTable> tablesOf(const QList<QLine>& rules) {
    std::vector<RuleRun> across, down;
    for (const QLine& r : rules)
        for (int off = -1; off <= 1; ++off) {
            if (r.y1() == r.y2())
                across.push_back({r.y1() + off, r.x1() - 1, r.x2() + 2});
            else
                down.push_back({r.x1() + off, r.y1() - 1, r.y2() + 2});
        }
    return findRuledTables(across, down);
}

// A table of two columns (80 .. 580 .. 1080) and two rows (40 .. 180 .. 320).
const QList<QLine> kTableRules = {{80, 40, 1080, 40}, {80, 180, 1080, 180}, {80, 320, 1080, 320},
                                  {80, 40, 80, 320},  {580, 40, 580, 320},  {1080, 40, 1080, 320}};

// Builds the bytes of a small WAVE file field by field. With data it is 60 bytes long: RIFF header
// at 0, LIST chunk at 12, format chunk at 24, data chunk at 48. The cases that cut or overwrite
// bytes depend on these offsets, so a change to the layout has to be carried over to them.
std::vector<std::uint8_t> wave(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                               std::uint16_t bits, bool data = true) {
    std::vector<std::uint8_t> w;
    // Writes the low n bytes of v, lowest first, as RIFF wants: put(16, 4) gives 10 00 00 00 in
    // hex.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            w.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag4 = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            w.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag4("RIFF");
    // The RIFF size stays 0, so the rows expecting Plays also require that checkWave does not hold
    // this field against the file.
    put(0, 4);
    tag4("WAVE");
    tag4("LIST"); // a chunk the check must step over
    put(3, 4);
    put(0x414141, 3);
    w.push_back(0); // pad byte of the odd-sized chunk
    tag4("fmt ");
    put(16, 4);
    put(tag, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    if (data) {
        tag4("data");
        put(4, 4);
        put(0, 4);
    }
    return w;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Line>)
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)
Q_DECLARE_METATYPE(WaveVerdict)

class TestMakeRules : public QObject {
    Q_OBJECT

private slots:
    void wordsBecomeSentences_data();
    void wordsBecomeSentences();
    void aChineseBookKeepsHan_data();
    void aChineseBookKeepsHan();
    void anEnglishPageLeavesHanOut_data();
    void anEnglishPageLeavesHanOut();
    void aGlossReadIntoItsWordIsLeftOutOfTheBox();
    void aGlossMisreadAsLettersIsLeftOut();
    void aSentenceOverTwoLinesHasOneBox();
    void aSentenceKnowsHowSureItsWordsWere();
    void rulesThatCrossMakeATable_data();
    void rulesThatCrossMakeATable();
    void aTableIsReadRowByRowCellByCell_data();
    void aTableIsReadRowByRowCellByCell();
    void hotspotsNeverOverlap();
    void sentencesFileRoundTrip();
    void sentencesFileFaults_data();
    void sentencesFileFaults();
    void flagsFileRoundTrip();
    void flagsFileFaults_data();
    void flagsFileFaults();
    void wavesTheViewerPlays_data();
    void wavesTheViewerPlays();
};

void TestMakeRules::wordsBecomeSentences_data() {
    QTest::addColumn<std::vector<Line>>("lines");
    QTest::addColumn<QStringList>("sentences");
    using L = std::vector<Line>;
    QTest::newRow("two sentences on one line")
        << L{{0, 100, 100, {"I", "am", "Tom.", "I", "like", "cats!"}}}
        << QStringList{"I am Tom.", "I like cats!"};
    QTest::newRow("a sentence runs on to the next line")
        << L{{0, 100, 100, {"The", "dog", "runs"}}, {0, 100, 150, {"in", "the", "park."}}}
        << QStringList{"The dog runs in the park."};
    QTest::newRow("the end of a paragraph ends a sentence without a stop")
        << L{{0, 100, 100, {"Unit", "one"}}, {1, 100, 300, {"Hello", "there."}}}
        << QStringList{"Unit one", "Hello there."};
    QTest::newRow("punctuation read apart joins its word")
        << L{{0, 100, 100, {"Where", "is", "it", "?"}}} << QStringList{"Where is it?"};
    QTest::newRow("a closing quote after the stop")
        << L{{0, 100, 100, {"\"Run!\"", "I", "say."}}} << QStringList{"\"Run!\"", "I say."};
    QTest::newRow("a sentence starts with a capital")
        << L{{0, 100, 100, {"it's", "red."}}} << QStringList{"It's red."};
    QTest::newRow("a title is no sentence end")
        << L{{0, 100, 100, {"Mr.", "Li", "is", "here."}}} << QStringList{"Mr. Li is here."};
    QTest::newRow("a badge set apart before the sentence")
        << L{{0, 40, 100, {"3", "200:Count", "the", "apples."}}}
        << QStringList{"Count the apples."};
    QTest::newRow("a number that belongs to the sentence stays")
        << L{{0, 100, 100, {"I", "have", "3", "apples."}}} << QStringList{"I have 3 apples."};
    QTest::newRow("bullets and lone symbols")
        << L{{0, 40, 100, {"•", "200:I", "can", "run.", "*"}}} << QStringList{"I can run."};
    QTest::newRow("a bullet read as a short word")
        << L{{0, 40, 100, {"ve", "200:My", "name", "is", "Amy."}}}
        << QStringList{"My name is Amy."};
    QTest::newRow("a doubtful line does not run on into the text")
        << L{{0, 100, 100, {"SS", "UM"}, 40}, {0, 100, 150, {"What", "is", "it?"}}}
        << QStringList{"What is it?"};
    QTest::newRow("a page number")
        << L{{0, 100, 100, {"Look."}}, {1, 430, 1050, {"12"}}} << QStringList{"Look."};
    QTest::newRow("a page number between dashes")
        << L{{0, 100, 100, {"Look."}}, {1, 400, 1050, {"-", "12", "-"}}} << QStringList{"Look."};
    QTest::newRow("a picture read as doubtful text")
        << L{{0, 100, 100, {"Look."}}, {1, 100, 600, {"~Wm", "jlI", "oe"}, 35}}
        << QStringList{"Look."};
    QTest::newRow("a doubtful word inside a sure sentence")
        << L{{0, 100, 100, {"I", "see", "a"}}, {0, 100, 150, {"red", "kite."}}}
        << QStringList{"I see a red kite."};
    QTest::newRow("the bar of a sans-serif capital I")
        << L{{0, 100, 100, {"|", "can", "swim.", "|s", "it", "cold?", "|'m", "cold."}}}
        << QStringList{"I can swim.", "Is it cold?", "I'm cold."};
    QTest::newRow("two columns read a column at a time")
        << L{{0, 100, 100, {"I", "like", "500:We", "swim"}},
             {0, 100, 150, {"cats.", "500:fast."}},
             {0, 100, 250, {"Hi.", "500:Bye."}}}
        << QStringList{"I like cats.", "Hi.", "We swim fast.", "Bye."};
    QTest::newRow("a picture's frame read as a bar")
        << L{{0, 100, 100, {"Look."}}, {1, 40, 600, {"|", "ee"}, 72}} << QStringList{"Look."};
    QTest::newRow("a capital read for a small letter of the same shape")
        << L{{0, 100, 100, {"I", "like", "to", "Sing.", "I", "am", "Sam."}}}
        << QStringList{"I like to sing.", "I am Sam."};
    QTest::newRow("an exercise number before a speaker")
        << L{{0, 100, 100, {"(3)", "Amy:", "What", "colour", "is", "it?"}}}
        << QStringList{"Amy: What colour is it?"};
    QTest::newRow("numbered and lettered items")
        << L{{0, 100, 100, {"1.", "Look", "at", "me."}},
             {1, 100, 300, {"Q)", "Where", "is", "it?"}},
             {2, 100, 500, {"①", "Hi."}}}
        << QStringList{"Look at me.", "Where is it?", "Hi."};
    QTest::newRow("a number that starts a sentence stays")
        << L{{0, 100, 100, {"3", "apples", "are", "red."}}} << QStringList{"3 apples are red."};
    QTest::newRow("a speaker set apart before what is said")
        << L{{0, 40, 100, {"Tom:", "300:Good", "morning!"}}} << QStringList{"Tom: Good morning!"};
    QTest::newRow("a speaker on a line before what is said")
        << L{{0, 100, 100, {"Mike:"}}, {0, 100, 150, {"How", "are", "you?"}}}
        << QStringList{"Mike: How are you?"};
    QTest::newRow("a speaker's label alone is no sentence")
        << L{{0, 100, 100, {"Mike:"}}, {1, 100, 400, {"Look."}}} << QStringList{"Look."};
    QTest::newRow("a heading in larger print does not run on") << L{} << QStringList{};
    // Han the recogniser reads as Latin marks, set apart after its word.
    QTest::newRow("a gloss read as symbols beside its word")
        << L{{0, 100, 100, {"pencil", "270:R#", "500:ruler", "670:+R"}}}
        << QStringList{"pencil", "ruler"};
    QTest::newRow("a gloss read as a number beside its word")
        << L{{0, 100, 100, {"flower", "270:7"}}} << QStringList{"flower"};
    QTest::newRow("a number a word space after its word stays")
        << L{{0, 100, 100, {"I", "am", "7."}}} << QStringList{"I am 7."};
}

void TestMakeRules::aSentenceKnowsHowSureItsWordsWere() {
    std::vector<OcrWord> words = lay({{0, 100, 100, {"I", "see", "ared", "kite."}}});
    const float read[] = {90, 80, 70, 60};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i].confidence = read[i];
    words[2].inDictionary = false;
    std::vector<FoundSentence> found = buildSentences(words);
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found[0].confidence, 75.0f);
    QVERIFY(found[0].unknownWord);
    // A text layer's words are the print itself.
    SentenceRules exact;
    exact.exactText = true;
    found = buildSentences(words, exact);
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found[0].confidence, 100.0f);
    QVERIFY(!found[0].unknownWord);
    // A name inside a sentence is unknown to any word list and no misreading;
    // the same letters starting a sentence may be one.
    words = lay({{0, 100, 100, {"Welcome", "to", "Mivora", "English!"}}});
    words[2].inDictionary = false;
    QVERIFY(!buildSentences(words)[0].unknownWord);
    words = lay({{0, 100, 100, {"Ared", "kite."}}});
    words[0].inDictionary = false;
    QVERIFY(buildSentences(words)[0].unknownWord);
}

void TestMakeRules::wordsBecomeSentences() {
    QFETCH(std::vector<Line>, lines);
    QFETCH(QStringList, sentences);
    std::vector<OcrWord> words = lay(lines);
    if (lines.empty()) {
        // The heading's print is twice the size of the text under it.
        words = lay({{0, 100, 100, {"My", "family"}}, {0, 100, 150, {"This", "is", "Dad."}}});
        // Words 0 and 1 are the heading. Raising their tops by 40 makes them 80 px high against 40
        // px below. Both lines have paragraph number 0, so size has to end the heading.
        for (int i = 0; i < 2; ++i) {
            words[static_cast<std::size_t>(i)].box.top -= 40;
            words[static_cast<std::size_t>(i)].lineBox.top -= 40;
        }
        sentences = QStringList{"My family", "This is Dad."};
    }
    // Compared as a QByteArray, since comparing two char pointers would compare addresses.
    if (QTest::currentDataTag() == QByteArray("a doubtful word inside a sure sentence"))
        words[2].confidence = words[3].confidence = 4;
    // The frame runs down the whole picture.
    for (OcrWord& w : words)
        if (w.text == "|" && w.line == 1)
            w.box.top -= 500;
    // "Sing" stands as high as small letters, "Sam" as high as capitals.
    for (OcrWord& w : words)
        w.firstLetterTop = w.text == "Sing." ? w.baseline - 26 : w.box.top;
    QCOMPARE(texts(buildSentences(words)), sentences);
}

void TestMakeRules::aChineseBookKeepsHan_data() {
    QTest::addColumn<std::vector<Line>>("lines");
    QTest::addColumn<QStringList>("sentences");
    using L = std::vector<Line>;
    QTest::newRow("Chinese: no spaces, its own stops")
        << L{{0, 100, 100, {"我", "是", "学生。", "你", "好", "吗？"}}}
        << QStringList{QString::fromUtf8("我是学生。"), QString::fromUtf8("你好吗？")};
    QTest::newRow("Chinese beside English")
        << L{{0, 100, 100, {"这", "是", "Tom.", "Hi", "你好！"}}}
        << QStringList{QString::fromUtf8("这是Tom."), QString::fromUtf8("Hi你好！")};
}

void TestMakeRules::aChineseBookKeepsHan() {
    QFETCH(std::vector<Line>, lines);
    QFETCH(QStringList, sentences);
    QCOMPARE(texts(buildSentences(lay(lines), {.hanSentences = true})), sentences);
}

void TestMakeRules::anEnglishPageLeavesHanOut_data() {
    QTest::addColumn<std::vector<Line>>("lines");
    QTest::addColumn<QStringList>("sentences");
    using L = std::vector<Line>;
    QTest::newRow("an instruction line")
        << L{{0, 100, 100, {"听一听。"}}, {0, 100, 150, {"Look", "at", "the", "cat."}}}
        << QStringList{"Look at the cat."};
    QTest::newRow("an instruction read into the first word")
        << L{{0, 100, 100, {"听一听Look", "at", "the", "cat."}}} << QStringList{"Look at the cat."};
    QTest::newRow("glosses beside words")
        << L{{0, 100, 100, {"pencil", "铅笔", "ruler", "尺子", "book"}}}
        << QStringList{"pencil", "ruler", "book"};
    QTest::newRow("glosses read into one word")
        << L{{0, 100, 100, {"Pencil铅笔ruler尺子book"}}} << QStringList{"Pencil", "ruler", "book"};
    QTest::newRow("a short word beside its gloss is no badge")
        << L{{0, 100, 100, {"pen", "钢笔", "cat", "猫"}}} << QStringList{"pen", "cat"};
    QTest::newRow("a gloss with its own stop")
        << L{{0, 100, 100, {"apple", "苹果。"}}} << QStringList{"apple"};
    QTest::newRow("a Chinese line parts the lines around it")
        << L{{0, 100, 100, {"The", "dog", "runs"}},
             {0, 100, 150, {"小狗在跑"}},
             {0, 100, 200, {"in", "the", "park."}}}
        << QStringList{"The dog runs", "In the park."};
    QTest::newRow("Chinese beside English")
        << L{{0, 100, 100, {"这", "是", "Tom.", "Hi", "你好！"}}} << QStringList{"Tom.", "Hi"};
    QTest::newRow("a full-width stop of an English sentence stays")
        << L{{0, 100, 100, {"I", "am", "Tom！"}}} << QStringList{QString::fromUtf8("I am Tom！")};
    QTest::newRow("an exercise number before an instruction")
        << L{{0, 100, 100, {"1.", "听录音，选图。"}}, {0, 100, 150, {"Look."}}}
        << QStringList{"Look."};
}

void TestMakeRules::anEnglishPageLeavesHanOut() {
    QFETCH(std::vector<Line>, lines);
    QFETCH(QStringList, sentences);
    QCOMPARE(texts(buildSentences(lay(lines))), sentences);
}

void TestMakeRules::aGlossReadIntoItsWordIsLeftOutOfTheBox() {
    // "pencil" takes 6 of the word's 10 widths, the two Han characters 4.
    std::vector<OcrWord> words = lay({{0, 100, 100, {"pencil铅笔"}}});
    words[0].box.right = words[0].box.left + 200;
    const auto found = buildSentences(words);
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found[0].text, std::string("pencil"));
    QCOMPARE(found[0].box.left, 100);
    QCOMPARE(found[0].box.right, 100 + 120);
}

void TestMakeRules::aGlossMisreadAsLettersIsLeftOut() {
    // "风筝" read as "Ms" and "香蕉" as "8", both all but rejected; "Go." is
    // doubted too, but it ends a sentence.
    std::vector<OcrWord> words =
        lay({{0, 100, 100, {"kite", "Ms", "banana", "8"}}, {0, 100, 200, {"I", "can", "go."}}});
    words[1].confidence = 28;
    words[3].confidence = 0;
    words[6].confidence = 30;
    QCOMPARE(texts(buildSentences(words, {.doubtIsGloss = true})),
             (QStringList{"kite", "banana", "I can go."}));
}

// The box spans all the lines of the sentence, even where one is shorter: line two ends at 274 and
// line one at 360, so 360 is the right edge.
void TestMakeRules::aSentenceOverTwoLinesHasOneBox() {
    // "runs" ends line one far right; "park." ends line two short.
    const auto found = buildSentences(
        lay({{0, 100, 100, {"The", "dog", "runs"}}, {0, 100, 150, {"in", "park."}}}));
    QCOMPARE(found.size(), std::size_t(1));
    const PixelBox& box = found[0].box;
    QCOMPARE(box.left, 100);
    QCOMPARE(box.right, 100 + 22 * 10 + 2 * 20); // "The dog runs"
    // From the capitals of the first line to the descent under the second.
    QCOMPARE(box.top, 100 - 40);
    // The word boxes stop at the baseline and the line box at 160, so the 12 px come from the
    // builder and not straight from its input.
    QCOMPARE(box.bottom, 150 + 12);
}

void TestMakeRules::rulesThatCrossMakeATable_data() {
    QTest::addColumn<QList<QLine>>("rules");
    QTest::addColumn<QList<QSize>>("tables"); // columns x rows of each, from the top
    QTest::newRow("a grid") << kTableRules << QList<QSize>{{2, 2}};
    QTest::newRow("open at its sides: a divider and three rules")
        << QList<QLine>{{80, 40, 1080, 40},
                        {80, 180, 1080, 180},
                        {80, 320, 1080, 320},
                        {580, 40, 580, 320}}
        << QList<QSize>{{2, 2}};
    QTest::newRow("two tables apart") << (kTableRules + QList<QLine>{{80, 600, 700, 600},
                                                                     {80, 700, 700, 700},
                                                                     {80, 800, 700, 800},
                                                                     {80, 900, 700, 900},
                                                                     {80, 600, 80, 900}})
                                      << QList<QSize>{{2, 2}, {1, 3}};
    QTest::newRow("a frame alone") << QList<QLine>{{80, 40, 1080, 40},
                                                   {80, 400, 1080, 400},
                                                   {80, 40, 80, 400},
                                                   {1080, 40, 1080, 400}}
                                   << QList<QSize>{};
    // Side by side, the halves of a framed box are columns of running text.
    QTest::newRow("a frame with an upright divider") << QList<QLine>{{80, 40, 1080, 40},
                                                                     {80, 400, 1080, 400},
                                                                     {80, 40, 80, 400},
                                                                     {580, 40, 580, 400},
                                                                     {1080, 40, 1080, 400}}
                                                     << QList<QSize>{};
    QTest::newRow("rules that never cross")
        << QList<QLine>{{80, 40, 1080, 40}, {80, 180, 1080, 180}, {1200, 40, 1200, 400}}
        << QList<QSize>{};
}

void TestMakeRules::rulesThatCrossMakeATable() {
    QFETCH(QList<QLine>, rules);
    QFETCH(QList<QSize>, tables);
    QList<QSize> found;
    for (const RuledTable& t : tablesOf(rules))
        found << QSize(t.columnCount(), t.rowCount());
    QCOMPARE(found, tables);
}

void TestMakeRules::aTableIsReadRowByRowCellByCell_data() {
    QTest::addColumn<QList<QLine>>("rules");
    QTest::addColumn<std::vector<Line>>("lines");
    QTest::addColumn<QStringList>("sentences");
    using L = std::vector<Line>;
    // The text under the table stands in its column, after it; the text
    // beside it is a column of its own.
    QTest::newRow("row by row, each left to right")
        << kTableRules
        << L{{0, 100, 100, {"I", "am", "Tom.", "620:We", "like", "cats.", "1200:Hi."}},
             {0, 100, 250, {"My", "cat.", "620:Hello."}},
             {1, 100, 400, {"Look", "at", "it."}}}
        << QStringList{"I am Tom.", "We like cats.", "My cat.", "Hello.", "Look at it.", "Hi."};
    QTest::newRow("words close across a rule")
        << kTableRules << L{{0, 400, 100, {"Red", "and", "600:Blue", "sky"}}}
        << QStringList{"Red and", "Blue sky"};
    QTest::newRow("a cell's lines run on, not into the cell below")
        << kTableRules
        << L{{0, 100, 100, {"The", "dog"}},
             {0, 100, 150, {"runs", "in"}},
             {0, 100, 250, {"the", "park."}}}
        << QStringList{"The dog runs in", "The park."};
    // A page's frame with a rule under its heading: a cell of two columns.
    QTest::newRow("columns inside a cell")
        << QList<QLine>{{80, 40, 1080, 40},
                        {80, 180, 1080, 180},
                        {80, 700, 1080, 700},
                        {80, 40, 80, 700},
                        {1080, 40, 1080, 700}}
        << L{{0, 100, 100, {"My", "day"}},
             {1, 100, 250, {"I", "get", "up.", "620:We", "play."}},
             {1, 100, 350, {"I", "eat.", "620:We", "sing."}}}
        << QStringList{"My day", "I get up.", "I eat.", "We play.", "We sing."};
}

void TestMakeRules::aTableIsReadRowByRowCellByCell() {
    QFETCH(QList<QLine>, rules);
    QFETCH(std::vector<Line>, lines);
    QFETCH(QStringList, sentences);
    SentenceRules sentenceRules;
    sentenceRules.tables = tablesOf(rules);
    QCOMPARE(texts(buildSentences(lay(lines), sentenceRules)), sentences);
}

void TestMakeRules::hotspotsNeverOverlap() {
    // Two sentences sharing a line, a sentence over two lines below them
    // whose box reaches under both, and one past the canvas edge.
    const std::vector<PixelBox> boxes = {
        {100, 100, 400, 150}, {420, 100, 800, 150}, {90, 140, 820, 260}, {1700, 1000, 1900, 1200}};
    // Traced for the first box: 100..400 halves to 50..200 and gains 2 on each side, giving
    // 48..202. Its bottom 75 lies below the third box's top 70, and the cut at the middle, 72.5,
    // gives 72.
    const std::vector<HotspotRect> rects = layoutHotspots(boxes);
    QCOMPARE(rects.size(), boxes.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        QVERIFY(rects[i].left < rects[i].right && rects[i].top < rects[i].bottom);
        QVERIFY(rects[i].left >= 0 && rects[i].right <= 902);
        QVERIFY(rects[i].top >= 0 && rects[i].bottom <= 570);
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            QVERIFY2(!overlaps(rects[i], rects[j]), qPrintable(QString("%1 and %2").arg(i).arg(j)));
    }
    // Half the scale, padded at the sides only; the gap between the first two
    // stays, and the box below is cut at the middle of its thin overlap.
    QCOMPARE(rects[0], (HotspotRect{48, 50, 202, 72}));
    QVERIFY(rects[2].top >= 72 && rects[2].top <= 75);
    QVERIFY(rects[0].right <= rects[1].left);
    QCOMPARE(rects[3].right, 902);
    QCOMPARE(rects[3].bottom, 570);
}

void TestMakeRules::sentencesFileRoundTrip() {
    const SpreadHotspots hotspots = {
        {1, {{{10, 20, 300, 45}, "I am Tom."}, {{10, 60, 300, 85}, "Say \"hi\" & <smile>!"}}},
        {3, {{{500, 20, 890, 45}, "我是学生。"}}}};
    const std::string text = writeReviewFile(hotspots, 4);
    std::string error;
    auto back = parseReviewFile(text, 37, error);
    QVERIFY2(back, error.c_str());
    SpreadHotspots expected = hotspots;
    // operator[] adds an empty list. The file names all four spreads it was asked for, so spreads
    // 2 and 4 come back without hotspots instead of missing.
    expected[2];
    expected[4];
    QCOMPARE(back->size(), expected.size());
    for (const auto& [n, list] : expected) {
        QCOMPARE(back->at(n).size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            QCOMPARE(back->at(n)[i].rect, list[i].rect);
            QCOMPARE(back->at(n)[i].text, list[i].text);
        }
    }
    // What a teacher does: a line deleted, a text changed, a sentence added
    // with any number, spaces instead of tabs, comments.
    auto edited = parseReviewFile("# mine\nspread 2\nspread 1\n+  10 20 300 45   I am Sam. \r\n"
                                  "7\t10\t100\t300\t130\tBye.\n",
                                  37, error);
    QVERIFY2(edited, error.c_str());
    QCOMPARE(edited->size(), std::size_t(2));
    QVERIFY(edited->at(2).empty());
    QCOMPARE(edited->at(1).size(), std::size_t(2));
    // "+" and 7 are both accepted in the number's place; hotspots go by their order in the file.
    // The trailing space and the carriage return have gone from the text.
    QCOMPARE(edited->at(1)[0].text, std::string("I am Sam."));
    QCOMPARE(edited->at(1)[1].rect, (HotspotRect{10, 100, 300, 130}));
}

void TestMakeRules::sentencesFileFaults_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("says");
    QTest::newRow("hotspot before a spread")
        << QByteArray("0 1 1 5 5 Hi.\n") << "line 1: a hotspot";
    QTest::newRow("spread out of the book") << QByteArray("spread 38\n") << "line 1: no spread 38";
    QTest::newRow("spread twice") << QByteArray("spread 2\n\nspread 2\n") << "line 3: spread 2";
    QTest::newRow("bad spread line") << QByteArray("spread two\n") << "want \"spread N\"";
    QTest::newRow("missing text") << QByteArray("spread 1\n0 1 1 5 5\n") << "line 2: want";
    QTest::newRow("not a number") << QByteArray("spread 1\n0 1 x 5 5 Hi.\n") << "line 2: want";
    QTest::newRow("outside the canvas")
        << QByteArray("spread 1\n0 800 1 903 5 Hi.\n") << "not inside 902 x 570";
    QTest::newRow("empty rectangle") << QByteArray("spread 1\n0 5 1 5 9 Hi.\n") << "empty";
    // 0..50 and 40..90 share 40..50 both ways. The fault is reported at the later line and names
    // the earlier hotspot by its number.
    QTest::newRow("overlapping rectangles")
        << QByteArray("spread 1\n0 0 0 50 50 A b.\n1 40 40 90 90 C d.\n")
        << "line 3: rectangle overlaps hotspot 0";
    // C3 opens a two-byte UTF-8 sequence, and 28, an opening bracket, cannot continue it.
    QTest::newRow("not UTF-8") << QByteArray("spread 1\n0 0 0 5 5 \xc3\x28.\n") << "not UTF-8";
    QTest::newRow("control character")
        << QByteArray("spread 1\n0 0 0 5 5 a\x01b.\n") << "control character";
}

void TestMakeRules::sentencesFileFaults() {
    QFETCH(QByteArray, text);
    QFETCH(QString, says);
    std::string error;
    QVERIFY(!parseReviewFile(text.toStdString(), 37, error));
    QVERIFY2(QString::fromStdString(error).contains(says), error.c_str());
}

void TestMakeRules::flagsFileRoundTrip() {
    // A tab or a line break inside a text must not shift the fields of the
    // next line; an unknown reason is kept for a later reader.
    const std::vector<HotspotFlag> flags = {{1, 0, kFlagOddLength, "I am Tom."},
                                            {37, 12, kFlagHighAlignmentCost, "Say\t\"hi\"\nnow."},
                                            {200, 499, "a reason to come", ""}};
    std::string error;
    auto back = parseFlagsFile(writeFlagsFile(flags), error);
    QVERIFY2(back, error.c_str());
    QCOMPARE(back->size(), flags.size());
    QCOMPARE((*back)[0], flags[0]);
    QCOMPARE((*back)[1].text, std::string("Say \"hi\" now."));
    QCOMPARE((*back)[2], flags[2]);
    auto edited = parseFlagsFile("# mine\r\n\n3\t1\tlow OCR confidence\tA\tb.\r\n", error);
    QVERIFY2(edited, error.c_str());
    QCOMPARE(edited->size(), std::size_t(1));
    QCOMPARE(edited->front().text, std::string("A\tb."));
}

void TestMakeRules::flagsFileFaults_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("says");
    QTest::newRow("no tabs") << QByteArray("1 0 odd length Hi.\n") << "line 1: not spread";
    QTest::newRow("spread 0") << QByteArray("0\t0\todd length\tHi.\n") << "line 1: the spread";
    QTest::newRow("spread past the last")
        << QByteArray("#\n201\t0\tx\tHi.\n") << "line 2: the spread";
    QTest::newRow("negative number") << QByteArray("1\t-1\tx\tHi.\n") << "hotspot number";
    QTest::newRow("no reason") << QByteArray("1\t2\t\tHi.\n") << "no reason";
}

void TestMakeRules::flagsFileFaults() {
    QFETCH(QByteArray, text);
    QFETCH(QString, says);
    std::string error;
    QVERIFY(!parseFlagsFile(text.toStdString(), error));
    QVERIFY2(QString::fromStdString(error).contains(says), error.c_str());
}

void TestMakeRules::wavesTheViewerPlays_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<WaveVerdict>("verdict");
    using B = std::vector<std::uint8_t>;
    QTest::newRow("16-bit mono") << wave(1, 1, 22050, 16) << WaveVerdict::Plays;
    QTest::newRow("8-bit stereo") << wave(1, 2, 11025, 8) << WaveVerdict::Plays;
    QTest::newRow("float") << wave(3, 1, 48000, 32) << WaveVerdict::Plays;
    QTest::newRow("not RIFF") << B{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}
                              << WaveVerdict::NotRiffWave;
    QTest::newRow("empty") << B{} << WaveVerdict::NotRiffWave;
    QTest::newRow("ADPCM") << wave(2, 1, 22050, 4) << WaveVerdict::UnplayableFormat;
    QTest::newRow("six channels") << wave(1, 6, 22050, 16) << WaveVerdict::UnplayableFormat;
    QTest::newRow("no samples") << wave(1, 1, 22050, 16, false) << WaveVerdict::NoData;
    B truncated = wave(1, 1, 22050, 16);
    // 30 bytes end two bytes into the format chunk's size field, which starts at 28.
    truncated.resize(30);
    QTest::newRow("cut inside the format") << truncated << WaveVerdict::NoFormat;
    B hugeChunk = wave(1, 1, 22050, 16);
    // The LIST size becomes 4294967295. Added in 32 bits to the start of the chunk's content at
    // 20, it would wrap to 19 and send the walk back into the file; the check has to end with
    // NoFormat instead.
    hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = hugeChunk[19] = 0xFF; // LIST size
    QTest::newRow("a chunk larger than the file") << hugeChunk << WaveVerdict::NoFormat;
}

void TestMakeRules::wavesTheViewerPlays() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(WaveVerdict, verdict);
    QCOMPARE(checkWave(bytes), verdict);
}

QTEST_APPLESS_MAIN(TestMakeRules)
#include "test_make_rules.moc"
