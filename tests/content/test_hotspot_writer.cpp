// SPDX-License-Identifier: GPL-3.0-or-later
// What the content tools write, the viewer reads back unchanged.

#include "logic/book/hotspot_writer.h"
#include "content/hotspots.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

// Sends texts through writeHotspotDocument into a temporary file and back through readHotspots,
// then compares rectangles and texts spread by spread. Each text is used for spread 1, behind a
// fixed first hotspot so that order shows too, and for spread 37.
class HotspotWriterTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
};

void HotspotWriterTest::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Hello! I'm Tom.";
    QTest::newRow("markup characters") << "Tom & Lily say \"<hi>\"";
    QTest::newRow("apostrophe") << "What's your name?";
    QTest::newRow("chinese") << "你好，我是汤姆。";
    QTest::newRow("empty") << "";
}

void HotspotWriterTest::roundTrip() {
    QFETCH(QString, text);
    const std::map<int, std::vector<norvel::WrittenHotspot>> spreads = {
        {1, {{{10, 20, 300, 50}, "first"}, {{10, 60, 310, 90}, text.toStdString()}}},
        {37, {{{0, 0, 902, 570}, text.toStdString()}}},
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("UserInfo.dll").toStdString();
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // first read opens the path.
    std::ofstream(path, std::ios::binary) << norvel::writeHotspotDocument(spreads);

    for (const auto& [spread, written] : spreads) {
        // Fresh lists for each spread, because readHotspots appends to what it is given.
        std::vector<norvel::HotspotRect> rects;
        std::vector<std::string> texts;
        QCOMPARE(norvel::readHotspots(path, spread, rects, texts), norvel::HotspotLoad::Read);
        // Checked first, as the loop below indexes rects by the length of written.
        QCOMPARE(rects.size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            QVERIFY(rects[i] == written[i].rect);
            QCOMPARE(QString::fromStdString(texts[i]), QString::fromStdString(written[i].text));
        }
    }
}

QTEST_GUILESS_MAIN(HotspotWriterTest)
#include "test_hotspot_writer.moc"
