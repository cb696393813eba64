// SPDX-License-Identifier: GPL-3.0-or-later
// How well make finds the sentences of a page: drawn pages with their ground
// truth, plain and in the harder kinds a school's scans show, read through the
// same OCR, sentence and layout steps as make.

#include "tests/tools/make_fixture.h"
#include "tools/bookmake/parallel.h"
#include "tools/bookmake/spread_hotspots.h"

#include <QTest>

#include <memory>
#include <mutex>

using norvel::test::PageKind;

Q_DECLARE_METATYPE(PageKind)

class TestMakeOcr : public QObject {
    Q_OBJECT

private slots:
    void sentencesFoundWithTheirBoxes_data();
    void sentencesFoundWithTheirBoxes();
};

void TestMakeOcr::sentencesFoundWithTheirBoxes_data() {
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<double>("required");
    QTest::addColumn<QString>("language");
    // Pages of running text are read in the order printed: a column whole,
    // then the next; a ruled table row by row, each row left to right. Word
    // lists go in the order the recording reads them, which the sounds'
    // alignment chooses.
    QTest::addColumn<bool>("ordered");
    // On a clean page no sentence read right is flagged for review.
    QTest::addColumn<bool>("clean");
    // Pages drawn here with sentences thrown together are all "pages the
    // tests make"; the demo book's own pages are measured by its tests.
    QTest::newRow("plain pages") << PageKind::Plain << 0.90 << "eng" << true << true;
    QTest::newRow("another font") << PageKind::OtherFont << 0.90 << "eng" << true << true;
    QTest::newRow("photo behind the text")
        << PageKind::PhotoBehind << 0.90 << "eng" << true << false;
    QTest::newRow("JPEG noise") << PageKind::JpegNoise << 0.90 << "eng" << true << false;
    QTest::newRow("one degree askew") << PageKind::Rotated << 0.90 << "eng" << true << false;
    QTest::newRow("two columns") << PageKind::TwoColumns << 0.90 << "eng" << true << true;
    QTest::newRow("smaller print") << PageKind::SmallPrint << 0.90 << "eng" << true << true;
    QTest::newRow("light on dark") << PageKind::LightOnDark << 0.90 << "eng" << true << false;
    // The Chinese is read to be left out: no hotspot on it (no stray), none
    // of it in an English sentence.
    QTest::newRow("Chinese instructions")
        << PageKind::Instructions << 0.90 << "chi_sim+eng" << true << true;
    // A gloss the recogniser reads as Latin letters ("风筝" as "MSs") is left
    // out like one it reads as Han. A short word's box is a few pixels off
    // the 0.8 asked of sentences (every word is found at an IoU of 0.5).
    QTest::newRow("Chinese glosses") << PageKind::Glosses << 0.40 << "chi_sim+eng" << false << true;
    // Read for English alone, the glosses come out as Latin marks ("R#", "MSs").
    QTest::newRow("Chinese glosses, English reader")
        << PageKind::Glosses << 0.40 << "eng" << false << true;
    QTest::newRow("a ruled table") << PageKind::Table << 0.90 << "eng" << true << true;
    // Every word is found with its text and a box of IoU 0.5 or more; a
    // short word's box is a few pixels off the 0.8 asked of sentences.
    QTest::newRow("words under pictures")
        << PageKind::PictureWords << 0.30 << "eng" << false << true;
    // Speech bubbles read as blocks of their own, in the order of the speakers
    // their tails point at, which here is not the bubbles' own order. A box
    // read inside a bubble stands a few pixels off the 0.8 asked elsewhere.
    QTest::newRow("bubbles with crossed tails")
        << PageKind::Bubbles << 0.75 << "eng" << true << true;
}

void TestMakeOcr::sentencesFoundWithTheirBoxes() {
    QFETCH(PageKind, kind);
    QFETCH(double, required);
    QFETCH(QString, language);
    QFETCH(bool, ordered);
    QFETCH(bool, clean);
    constexpr int kSpreads = 8;
    std::vector<norvel::test::FixtureSpread> spreads;
    for (int n = 1; n <= kSpreads; ++n)
        spreads.push_back(norvel::test::fixtureSpread(n, kind));
    std::vector<std::vector<norvel::WrittenHotspot>> found(kSpreads);
    std::vector<std::vector<norvel::bookmake::HotspotReading>> readings(kSpreads);
    std::vector<std::unique_ptr<norvel::bookmake::PageReader>> readers(kSpreads);
    norvel::bookmake::parallelFor(kSpreads, kSpreads, [&](int item, int worker) {
        auto& reader = readers[static_cast<std::size_t>(worker)];
        if (!reader)
            reader = std::make_unique<norvel::bookmake::PageReader>(language.toStdString());
        found[static_cast<std::size_t>(item)] = norvel::bookmake::findSpreadHotspots(
            reader.get(), spreads[static_cast<std::size_t>(item)].picture, true, {}, nullptr,
            &readings[static_cast<std::size_t>(item)]);
    });
    QVERIFY(readers[0] && readers[0]->ready());
    norvel::test::Score total;
    for (int i = 0; i < kSpreads; ++i)
        norvel::test::score(spreads[static_cast<std::size_t>(i)],
                            found[static_cast<std::size_t>(i)], total);
    const double rate = double(total.found) / total.sentences;
    qInfo("%d of %d sentences found (%.1f %%; %.1f %% at an IoU of 0.5), %d stray hotspots",
          total.found, total.sentences, 100 * rate, 100.0 * total.foundLoosely / total.sentences,
          total.strays);
    for (const QString& m : total.misses)
        qInfo("%s", qPrintable(m));
    int rightFlagged = 0, misread = 0, misreadFlagged = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        QCOMPARE(readings[i].size(), found[i].size());
        for (std::size_t k = 0; k < found[i].size(); ++k) {
            const norvel::WrittenHotspot& h = found[i][k];
            const QRect r(h.rect.left, h.rect.top, h.rect.right - h.rect.left,
                          h.rect.bottom - h.rect.top);
            bool right = false;
            for (const norvel::test::TruthSentence& t : spreads[i].truth)
                right = right || (QString::fromStdString(h.text) == t.text &&
                                  norvel::test::intersectionOverUnion(r, t.box) >= 0.5);
            const bool flagged = norvel::bookmake::doubtfulReading(readings[i][k]);
            rightFlagged += right && flagged ? 1 : 0;
            misread += right ? 0 : 1;
            misreadFlagged += !right && flagged ? 1 : 0;
        }
    }
    qInfo("flagged for review: %d of %d misread hotspots, %d read right", misreadFlagged, misread,
          rightFlagged);
    QVERIFY2(rate >= required, qPrintable(total.misses.join("; ")));
    if (clean)
        QCOMPARE(rightFlagged, 0);

    // Every kind: 95 % of the sentences with their exact text and an IoU of 0.5.
    QVERIFY2(double(total.foundLoosely) / total.sentences >= 0.95,
             qPrintable(total.misses.join("; ")));
    if (ordered)
        QCOMPARE(total.outOfOrder, 0);
    QCOMPARE(total.strays, 0);
}

QTEST_MAIN(TestMakeOcr)
#include "test_make_ocr.moc"
