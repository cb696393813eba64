// SPDX-License-Identifier: GPL-3.0-or-later
// The hotspot document as the canvas reads it: one table over the documents
// that matter, each written to a file and read for one spread.

#include "content/hotspots.h"
#include "logic/book/hotspot_names.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>
#include <tinyxml.h>

using norvel::HotspotLoad;
using norvel::HotspotRect;

// Builds small XML documents in memory, writes them into temporary folders and checks what
// readHotspots returns for one spread: a load status plus two parallel lists of rectangles and
// texts. The main table covers lookup rules, number parsing, encodings and size limits; separate
// tests cover odd file kinds, edits between reads, appending and cost. The last table needs no
// file: it compares the attribute bound from parseCostBounds with the tree TinyXML really builds.
// HotspotLoad is declared as a metatype so that it can be a column of a test table.
Q_DECLARE_METATYPE(HotspotLoad)

namespace {

// "<book>" + body + "</book>", the shape of every document of the book.
QByteArray book(const QByteArray& body) {
    // The declaration names no encoding, so rows about a declared encoding put their own in front
    // of a bare body.
    return "<?xml version=\"1.0\" ?>\n<book>" + body + "</book>\n";
}

// Text of the first spread with two hotspots: "N_1" stands before "N_0".
const QByteArray kExample = book("<P2-3><info m=\"2\"/>"
                                 "<N_1 LEFT=\"120\" TOP=\"300\" RIGHT=\"480\" BOTTOM=\"330\" "
                                 "TEXT=\"It is a cat.\"/>"
                                 "<N_0 LEFT=\"120\" TOP=\"260\" RIGHT=\"520\" BOTTOM=\"292\" "
                                 "TEXT=\"Look!\"/></P2-3>"
                                 "<P4-5><info m=\"1\"/><N_0 LEFT=\"1\" TOP=\"2\" RIGHT=\"3\" "
                                 "BOTTOM=\"4\" TEXT=\"Spread two\"/></P4-5>");

// Spread n is the element for pages 2n and 2n+1: 1 is P2-3, 5 is P10-11 and 37 is P74-75.
QByteArray spreadOne(const QByteArray& inside) {
    return book("<P2-3>" + inside + "</P2-3>");
}

// LEFT is the one coordinate that varies, so in the expected strings it tells which element was
// taken. The text goes in unescaped, which lets rows pass entities and raw GBK bytes.
QByteArray hotspot(int i, const QByteArray& left, const QByteArray& text = "t") {
    return "<N_" + QByteArray::number(i) + " LEFT=\"" + left +
           "\" TOP=\"20\" RIGHT=\"30\" BOTTOM=\"40\" TEXT=\"" + text + "\"/>";
}

// Hotspot 0 with `extras` attributes of the shape "a17=\"1\"" after its five.
QByteArray hotspotWithExtras(int extras) {
    QByteArray attributes;
    // The names are numbered because XML forbids the same attribute twice in an element.
    for (int i = 0; i < extras; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    return "<N_0 LEFT=\"1\" TOP=\"20\" RIGHT=\"30\" BOTTOM=\"40\" TEXT=\"t\"" + attributes + "/>";
}

// The first spread, then `depth` elements of `attributes` attributes each
// nested in each other.
QByteArray nestedWithAttributes(int depth, int attributes) {
    QByteArray each;
    for (int i = 0; i < attributes; ++i)
        each += " a" + QByteArray::number(i) + "=\"1\"";
    // The spread element is complete before the nesting starts, so a refusal is due to what
    // follows it.
    return book("<P2-3><info m=\"0\"/></P2-3>" + ("<deep" + each + ">").repeated(depth) +
                QByteArray("</deep>").repeated(depth));
}

// Elements nested `depth` deep around the spread element.
QByteArray nested(int depth) {
    // The chain comes after the spread element as its sibling, so the spread stays a direct child
    // of the root and its hotspot can be found at any depth.
    QByteArray open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<deep>";
        close += "</deep>";
    }
    return book("<P2-3><info m=\"1\"/>" + hotspot(0, "7") + "</P2-3>" + open + close);
}

// The document padded with a comment after its root to exactly `size` bytes.
QByteArray paddedTo(const QByteArray& document, qsizetype size) {
    // The 8 is what the comment adds around its filling: 4 for the opening, 3 for the closing and
    // 1 for the line feed. The size must be at least document.size() + 8.
    return document + "<!--" + QByteArray(size - document.size() - 8, 'x') + "-->\n";
}

// Rewrites the file in place, so an existing path keeps its inode. The file is closed when the
// function returns, so a read that follows sees all the bytes.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The first hotspot's text, or what the read gave instead.
QString firstText(const QString& path, int spread = 1) {
    std::vector<HotspotRect> rects;
    std::vector<std::string> texts;
    // Failure becomes a marker text, so callers check status and content with one comparison.
    if (norvel::readHotspots(path.toStdString(), spread, rects, texts) != HotspotLoad::Read)
        return "<err xml>";
    // Tells a document that was read but has no hotspot for the spread from one that could not be
    // read.
    return texts.empty() ? "<none>" : QString::fromStdString(texts[0]);
}

} // namespace

// Has no fields: each slot that needs a file makes its own temporary folder, so slots can run
// alone. A slot ending in _data fills the table for the slot of the same name, which runs once per
// row.
class TestHotspots : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void missingFileIsDocumentError();
    void noRegularFileIsDocumentError_data();
    void noRegularFileIsDocumentError();
    void aChangedDocumentIsReadAgain();
    void appendsToTheListsItIsGiven();
    void hugeCountEndsAtFirstMissingHotspot();
    void deepNestingDoesNotOverflowTheStack();
    void attributeBoundCoversWhatTheParserReads_data();
    void attributeBoundCoversWhatTheParserReads();
};

// Rows give their values in column order: document, spread, load, expected. Rows that expect an
// error also expect none, as a refused document must leave the lists empty.
void TestHotspots::reads_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("spread");
    QTest::addColumn<HotspotLoad>("load");
    // "left top right bottom text" for each hotspot, in index order
    QTest::addColumn<QStringList>("expected");

    const auto read = HotspotLoad::Read;
    const auto error = HotspotLoad::DocumentError;
    const QStringList none;

    QTest::newRow("N_ order, not file order")
        << kExample << 1 << read
        << QStringList{"120 260 520 292 Look!", "120 300 480 330 It is a cat."};
    QTest::newRow("spread 2 reads only P4-5")
        << kExample << 2 << read << QStringList{"1 2 3 4 Spread two"};
    QTest::newRow("spread 5 is P10-11")
        << book("<P2-3><i m=\"1\"/>" + hotspot(0, "1") + "</P2-3><P10-11><i m=\"1\"/>" +
                hotspot(0, "5") + "</P10-11>")
        << 5 << read << QStringList{"5 20 30 40 t"};
    QTest::newRow("spread 37 is P74-75")
        << book("<P74-75><i m=\"1\"/>" + hotspot(0, "74") + "</P74-75>") << 37 << read
        << QStringList{"74 20 30 40 t"};
    // Element names are matched exactly. A spread that is not found is a successful read with no
    // hotspots, not an error.
    QTest::newRow("leading zeros and lower case are other names")
        << book("<P02-03><i m=\"1\"/>" + hotspot(0, "1") + "</P02-03><p2-3><i m=\"1\"/>" +
                hotspot(0, "2") + "</p2-3>")
        << 1 << read << none;
    QTest::newRow("first of two spread elements")
        << book("<P2-3><i m=\"1\"/>" + hotspot(0, "1") + "</P2-3><P2-3><i m=\"1\"/>" +
                hotspot(0, "2") + "</P2-3>")
        << 1 << read << QStringList{"1 20 30 40 t"};
    // Elements with other names are skipped, and the second N_0, with LEFT 3, loses to the first.
    QTest::newRow("first of two N_0, others between")
        << spreadOne("<i m=\"2\"/><x/>" + hotspot(0, "1") + "<junk/>" + hotspot(1, "2") +
                     hotspot(0, "3"))
        << 1 << read << QStringList{"1 20 30 40 t", "2 20 30 40 t"};
    // The first child element of the spread is the count element whatever its name. It gives m =
    // 1, and the search for N_0 starts after it, at LEFT 9.
    QTest::newRow("count element named N_0 is not a hotspot")
        << spreadOne("<N_0 m=\"1\" LEFT=\"1\" TOP=\"2\" RIGHT=\"3\" BOTTOM=\"4\" TEXT=\"c\"/>" +
                     hotspot(0, "9"))
        << 1 << read << QStringList{"9 20 30 40 t"};
    // Here one N_0 lies beside the spread and one inside the count element. Neither is a sibling
    // after the count element, so m = 1 finds nothing.
    QTest::newRow("hotspots before the count element are not taken")
        << book(hotspot(0, "5") + "<P2-3><i m=\"1\">" + hotspot(0, "6") + "</i></P2-3>") << 1
        << read << none;
    // Digits are read up to the first other character: "12px" gives 12, "  34" gives 34, and "abc"
    // gives 0. TEXT is missing, which leaves the expected string ending in a blank.
    QTest::newRow("atoi rules for coordinates")
        << spreadOne("<i m=\"1\"/><N_0 LEFT=\"12px\" TOP=\"  34\" RIGHT=\"abc\" BOTTOM=\"-7\"/>")
        << 1 << read << QStringList{"12 34 0 -7 "};
    QTest::newRow("missing coordinates read 0, missing TEXT empty")
        << spreadOne("<i m=\"1\"/><N_0 TOP=\"+5\"/>") << 1 << read << QStringList{"0 5 0 0 "};
    // Clamped to the ends of a 32-bit int; the C library's atoi leaves such values undefined.
    QTest::newRow("coordinates beyond int saturate")
        << spreadOne("<i m=\"1\"/><N_0 LEFT=\"99999999999\" TOP=\"-99999999999\"/>") << 1 << read
        << QStringList{"2147483647 -2147483648 0 0 "};
    // m follows the same rules: " 2xyz" counts as 2, so the hotspot with LEFT 3 is left out.
    QTest::newRow("m with blanks and trailing text")
        << spreadOne("<i m=\" 2xyz\"/>" + hotspot(0, "1") + hotspot(1, "2") + hotspot(2, "3")) << 1
        << read << QStringList{"1 20 30 40 t", "2 20 30 40 t"};
    QTest::newRow("m = 0") << spreadOne("<i m=\"0\"/>" + hotspot(0, "1")) << 1 << read << none;
    QTest::newRow("m without digits")
        << spreadOne("<i m=\"many\"/>" + hotspot(0, "1")) << 1 << read << none;
    QTest::newRow("negative m") << spreadOne("<i m=\"-3\"/>" + hotspot(0, "1")) << 1 << read
                                << none;
    // N_0 and N_1 are taken, N_2 is missing, and N_3 is not reached although m would allow it.
    QTest::newRow("m above what is there: stops at the first missing N_")
        << spreadOne("<i m=\"5\"/>" + hotspot(0, "1") + hotspot(1, "2") + hotspot(3, "4")) << 1
        << read << QStringList{"1 20 30 40 t", "2 20 30 40 t"};
    // The index starts at 0, so a gap there hides N_1 as well.
    QTest::newRow("missing N_0") << spreadOne("<i m=\"2\"/>" + hotspot(1, "1")) << 1 << read
                                 << none;
    // The whole name has to match: no number parsing that would turn 00 into 0, and no prefix
    // match.
    QTest::newRow("N_00 and N_0x are not N_0")
        << spreadOne("<i m=\"1\"/><N_00 LEFT=\"1\"/><N_0x LEFT=\"2\"/>") << 1 << read << none;
    // This parses, so it is an empty read; a file without any markup is an error, as the rows
    // further down show.
    QTest::newRow("no root element")
        << QByteArray("<?xml version=\"1.0\"?><!-- none -->") << 1 << read << none;
    QTest::newRow("root without children") << book("") << 1 << read << none;
    QTest::newRow("no spread element") << book("<P4-5><i m=\"1\"/></P4-5>") << 1 << read << none;
    QTest::newRow("no count element") << spreadOne("") << 1 << read << none;
    QTest::newRow("count element without m")
        << spreadOne("<i/>" + hotspot(0, "1")) << 1 << read << none;
    QTest::newRow("comments and text are not elements")
        << spreadOne("<!-- c -->text<i m=\"1\"/><!-- N_0 -->" + hotspot(0, "1")) << 1 << read
        << QStringList{"1 20 30 40 t"};
    QTest::newRow("entities in TEXT")
        << spreadOne("<i m=\"1\"/>" + hotspot(0, "1", "Tom &amp; Lily &quot;hi&quot;")) << 1 << read
        << QStringList{"1 20 30 40 Tom & Lily \"hi\""};
    QTest::newRow("malformed XML") << QByteArray("<book><P2-3><i m=\"1\"/>") << 1 << error << none;
    QTest::newRow("mismatched end tag") << QByteArray("<book></koob>") << 1 << error << none;
    QTest::newRow("empty file") << QByteArray() << 1 << error << none;
    QTest::newRow("only blanks") << QByteArray(" \n\t ") << 1 << error << none;
    const QByteArray small = spreadOne("<i m=\"1\"/>" + hotspot(0, "1"));
    // The limit is inclusive: 16 << 20 is 16777216 bytes, and a document of exactly that length is
    // read.
    QTest::newRow("16 MB document")
        << paddedTo(small, 16 << 20) << 1 << read << QStringList{"1 20 30 40 t"};
    // The extra byte is in the trailing comment, so the content is the same and the size alone
    // makes the difference.
    QTest::newRow("one byte over 16 MB") << paddedTo(small, (16 << 20) + 1) << 1 << error << none;
    // Each attribute costs a look through all before it in its element.
    QTest::newRow("hotspot with 64 attributes") << spreadOne("<i m=\"1\"/>" + hotspotWithExtras(59))
                                                << 1 << read << QStringList{"1 20 30 40 t"};
    // The five regular attributes count too: 5 + 59 = 64 is read, 5 + 60 = 65 is refused.
    QTest::newRow("hotspot with 65 attributes")
        << spreadOne("<i m=\"1\"/>" + hotspotWithExtras(60)) << 1 << error << none;
    // 40 attributes are within the limit for one element, and plain nesting 5000 deep is read
    // elsewhere. It is the two together that are refused.
    QTest::newRow("2000 elements of 40 attributes nested in each other")
        << nestedWithAttributes(2000, 40) << 1 << error << none;
    // The numbered attributes come to about 15.1 million bytes, below the size limit, so the
    // refusal has to come from the attribute count.
    QTest::newRow("15 MB element of 1.25 million attributes")
        << spreadOne("<i m=\"1\"/>" + hotspotWithExtras(1'250'000)) << 1 << error << none;

    // Texts: UTF-8 stays, code page 936 becomes UTF-8, whatever the declaration says.
    const QByteArray hello = "\xE4\xBD\xA0\xE5\xA5\xBD";         // 你好 in UTF-8
    // Not valid UTF-8: 0xF2 opens a four-byte sequence there, and 0xDF cannot continue it.
    const QByteArray dragonflyGbk = "\xF2\xDF\xF2\xD1";          // 蜻蜓 in GBK
    const QByteArray dragonflyUtf8 = "\xE8\x9C\xBB\xE8\x9C\x93"; // 蜻蜓 in UTF-8
    // Built without book() so that it has no declaration and rows can put a declaration or a byte
    // order mark in front.
    const QByteArray gbkBody = "<book><P2-3><i m=\"2\"/>" + hotspot(0, "1", dragonflyGbk) +
                               hotspot(1, "2", "\xC4\xE3\xBA\xC3") + "</P2-3></book>";
    const QStringList gbkExpected{"1 20 30 40 " + QString::fromUtf8(dragonflyUtf8),
                                  "2 20 30 40 " + QString::fromUtf8(hello)};
    QTest::newRow("UTF-8 text") << spreadOne("<i m=\"1\"/>" + hotspot(0, "1", hello)) << 1 << read
                                << QStringList{"1 20 30 40 " + QString::fromUtf8(hello)};
    QTest::newRow("UTF-8 text after a byte order mark")
        << "\xEF\xBB\xBF" + spreadOne("<i m=\"1\"/>" + hotspot(0, "1", hello)) << 1 << read
        << QStringList{"1 20 30 40 " + QString::fromUtf8(hello)};
    // The bytes decide, and for the document as a whole: in the next row the third text alone
    // breaks UTF-8, yet all three come out as GBK.
    QTest::newRow("GBK text without declaration") << gbkBody << 1 << read << gbkExpected;
    // 学习 and 学校 in GBK happen to be valid UTF-8 ("ѧϰ", "ѧУ") on their own.
    QTest::newRow("GBK texts that are valid UTF-8 too")
        << "<book><P2-3><i m=\"3\"/>" + hotspot(0, "1", "\xD1\xA7\xCF\xB0") +
               hotspot(1, "2", "\xD1\xA7\xD0\xA3") + hotspot(2, "3", "\xC4\xE3\xBA\xC3") +
               "</P2-3></book>"
        << 1 << read
        << QStringList{QString::fromUtf8("1 20 30 40 学习"), QString::fromUtf8("2 20 30 40 学校"),
                       "3 20 30 40 " + QString::fromUtf8(hello)};
    QTest::newRow("GBK text declared GB2312")
        << "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + gbkBody << 1 << read << gbkExpected;
    // The declaration is wrong here and still gives the same result as the GB2312 one: it does not
    // outweigh the bytes.
    QTest::newRow("GBK text declared UTF-8")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + gbkBody << 1 << read << gbkExpected;
    // The mark stands for UTF-8, but the texts after it are not valid UTF-8, so GBK is used all
    // the same.
    QTest::newRow("GBK text after a byte order mark")
        << "\xEF\xBB\xBF" + gbkBody << 1 << read << gbkExpected;
    // 0x81 opens a two-byte character, but a blank cannot be its second byte. Just the lead byte
    // is replaced and the blank stays; 0xFF is replaced on its own.
    QTest::newRow("invalid GBK becomes replacement characters")
        << spreadOne("<i m=\"1\"/>" + hotspot(0, "1", "a\x81 b\xFF")) << 1 << read
        << QStringList{QString::fromUtf8("1 20 30 40 a\xEF\xBF\xBD b\xEF\xBF\xBD")};
    // The byte after 0xC4 is the quote that closes TEXT. It must not be consumed as the second
    // half of a character, or the attribute would run on into the markup.
    QTest::newRow("GBK lead byte cut off at the end of the text")
        << spreadOne("<i m=\"1\"/>" + hotspot(0, "1", "ok\xC4")) << 1 << read
        << QStringList{QString::fromUtf8("1 20 30 40 ok\xEF\xBF\xBD")};
    QTest::newRow("CR LF inside TEXT reads as LF")
        << spreadOne("<i m=\"1\"/>" + hotspot(0, "1", "one\r\ntwo")) << 1 << read
        << QStringList{"1 20 30 40 one\ntwo"};
}

void TestHotspots::reads() {
    QFETCH(QByteArray, document);
    QFETCH(int, spread);
    QFETCH(HotspotLoad, load);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("UserInfo.dll");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(document);
    // Closed before the read, since QFile may still hold the bytes in its buffer.
    file.close();

    std::vector<HotspotRect> rects;
    std::vector<std::string> texts;
    QCOMPARE(norvel::readHotspots(path.toStdString(), spread, rects, texts), load);
    // The lists are parallel; the loop below relies on it when it indexes texts by the length of
    // rects.
    QCOMPARE(rects.size(), texts.size());
    QStringList got;
    // The text is filled in last, so a percent sign and digit inside it could not be taken for a
    // placeholder of a later arg().
    for (std::size_t i = 0; i < rects.size(); ++i)
        got << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(rects[i].left)
                   .arg(rects[i].top)
                   .arg(rects[i].right)
                   .arg(rects[i].bottom)
                   .arg(QString::fromStdString(texts[i]));
    QCOMPARE(got, expected);
}

void TestHotspots::missingFileIsDocumentError() {
    QTemporaryDir dir;
    std::vector<HotspotRect> rects;
    std::vector<std::string> texts;
    // Just a name inside the folder: nothing has been created there.
    const std::string missing = dir.filePath("UserInfo.dll").toStdString();
    QCOMPARE(norvel::readHotspots(missing, 1, rects, texts), HotspotLoad::DocumentError);
    QVERIFY(rects.empty() && texts.empty());
}

void TestHotspots::noRegularFileIsDocumentError_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a FIFO nobody writes to, which must not hang the read") << "fifo";
    QTest::newRow("a link to a FIFO") << "link";
}

void TestHotspots::noRegularFileIsDocumentError() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("UserInfo.dll");
    // For "link" the pipe gets a name of its own and path becomes a symbolic link to it; for
    // "fifo" the pipe is at path itself.
    const QString fifo = kind == "link" ? dir.filePath("pipe") : path;
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    if (kind == "link")
        QVERIFY(QFile::link(fifo, path));
    std::vector<HotspotRect> rects;
    std::vector<std::string> texts;
    // Opening a FIFO for reading normally blocks until a writer opens it. No writer exists here,
    // so a reader that opened it the plain way would hang this test instead of failing it.
    QCOMPARE(norvel::readHotspots(path.toStdString(), 1, rects, texts), HotspotLoad::DocumentError);
    QVERIFY(rects.empty() && texts.empty());
}

void TestHotspots::aChangedDocumentIsReadAgain() {
    // A teacher edits the book while it is open: the next page turn shows the
    // edit, however the file was changed.
    QTemporaryDir dir;
    const QString path = dir.filePath("UserInfo.dll");
    // "first", "other" and "same!" have five letters each, so those documents are equal in size
    // and the size cannot give the edit away.
    auto document = [](const QByteArray& text) {
        return spreadOne("<i m=\"1\"/>" + hotspot(0, "1", text));
    };
    QVERIFY(writeFile(path, document("first")));
    QCOMPARE(firstText(path), QString("first"));
    // Rewritten at once with the same size: its times may not have moved.
    QVERIFY(writeFile(path, document("other")));
    QCOMPARE(firstText(path), QString("other"));
    // Once its times are older than any file system's tick, the parsed form is
    // reused; every change still shows.
    QThread::msleep(2200);
    // The document has no P4-5, so spread 2 is empty. Asking for it must not spoil the next read,
    // which wants spread 1 of the same unchanged file.
    QCOMPARE(firstText(path, 2), QString("<none>"));
    QCOMPARE(firstText(path), QString("other"));
    // Same length as before and the same file, so its times are what shows the change.
    QVERIFY(writeFile(path, document("same!")));
    QCOMPARE(firstText(path), QString("same!"));
    // This time the size changes as well.
    QVERIFY(writeFile(path, document("longer text")));
    QCOMPARE(firstText(path), QString("longer text"));
    const QString replacement = dir.filePath("new.xml");
    QVERIFY(writeFile(replacement, document("renamed")));
    // Puts a different file under the old path instead of changing the old one. QFile::rename
    // would not do, as it refuses to replace an existing file.
    QVERIFY(::rename(replacement.toLocal8Bit().constData(), path.toLocal8Bit().constData()) == 0);
    QCOMPARE(firstText(path), QString("renamed"));
    // A broken document must give an error and not the last good parsed form; the same holds once
    // the file is removed.
    QVERIFY(writeFile(path, "<book><broken"));
    QCOMPARE(firstText(path), QString("<err xml>"));
    QVERIFY(QFile::remove(path));
    QCOMPARE(firstText(path), QString("<err xml>"));
}

// Reading adds behind existing entries and does not clear the lists, so a caller that wants a
// single spread has to pass empty ones.
void TestHotspots::appendsToTheListsItIsGiven() {
    QTemporaryDir dir;
    QFile file(dir.filePath("UserInfo.dll"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kExample);
    file.close();
    std::vector<HotspotRect> rects{{9, 9, 9, 9}};
    std::vector<std::string> texts{"kept"};
    QCOMPARE(norvel::readHotspots(file.fileName().toStdString(), 2, rects, texts),
             HotspotLoad::Read);
    QCOMPARE(rects.size(), 2u);
    QCOMPARE(texts[0], std::string("kept"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(rects[1], (HotspotRect{1, 2, 3, 4}));
}

void TestHotspots::hugeCountEndsAtFirstMissingHotspot() {
    // Many hotspots and a count near the top of int: the read costs the length
    // of the document, not m lookups.
    QByteArray inside = "<i m=\"2000000000\"/>";
    // Written from N_8999 down to N_0, the worst order for a search that starts at the front for
    // each index: about 40 million steps over elements in total. LEFT equals the index, so the
    // order can be checked afterwards.
    for (int i = 8999; i >= 0; --i)
        inside += hotspot(i, QByteArray::number(i));
    QTemporaryDir dir;
    QFile file(dir.filePath("UserInfo.dll"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(spreadOne(inside));
    file.close();
    std::vector<HotspotRect> rects;
    std::vector<std::string> texts;
    QElapsedTimer timer;
    // Started after the file is written, so that the time covers the read alone.
    timer.start();
    QCOMPARE(norvel::readHotspots(file.fileName().toStdString(), 1, rects, texts),
             HotspotLoad::Read);
    QVERIFY2(timer.elapsed() < 5000, "reading took too long");
    QCOMPARE(rects.size(), 9000u);
    // Entry 1234 is N_1234: the result is in index order although the file runs backwards.
    QCOMPARE(rects[1234].left, 1234);
}

void TestHotspots::deepNestingDoesNotOverflowTheStack() {
    QTemporaryDir dir;
    const QString path = dir.filePath("UserInfo.dll");
    // A level takes 13 bytes, so 20000 levels are 260000 bytes and must be refused for their
    // depth. 2000000 levels are 26 million bytes, which is already over the size limit.
    for (int depth : {5000, 20000, 2000000}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(nested(depth));
        file.close();
        std::vector<HotspotRect> rects;
        std::vector<std::string> texts;
        const HotspotLoad load = norvel::readHotspots(path.toStdString(), 1, rects, texts);
        if (depth <= 5000) {
            // Deeper than a caller's stack may take, yet still read.
            QCOMPARE(load, HotspotLoad::Read);
            QCOMPARE(rects, (std::vector<HotspotRect>{{7, 20, 30, 40}}));
        } else {
            // Beyond what a document of the book can be: refused, neither
            // crashed on nor parsed for minutes.
            QCOMPARE(load, HotspotLoad::DocumentError);
        }
    }
}

namespace {

// Returns the largest attribute count of any single element in the tree, not a sum. It recurses
// once per level, which suits the shallow documents of the table below.
std::size_t mostAttributes(const TiXmlNode* node) {
    std::size_t most = 0;
    // ToElement() is null for the document, comments and text, which therefore count as 0 while
    // their children are still visited.
    if (const TiXmlElement* element = node->ToElement())
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            ++most;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        most = std::max(most, mostAttributes(child));
    return most;
}

} // namespace

// Documents that read one way to a scan that knows only tags and quotes and
// another way to the parser: the bound must still cover every element the
// parser builds, including those it builds before an error ends its reading.
void TestHotspots::attributeBoundCoversWhatTheParserReads_data() {
    QTest::addColumn<QByteArray>("document");
    // 200 distinct attributes with a leading blank, ready to append to any open tag. If the parser
    // gets to them, some element has at least 200.
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += " b" + QByteArray::number(i) + "=\"1\"";
    QTest::newRow("plain element") << "<r><b" + many + "/></r>";
    // TinyXML looks for the ';' of a reference beyond the closing quote. The value of v therefore
    // ends at the quote after "x41;" and the b attributes are real, while going by quotes alone
    // they lie inside the value of w.
    QTest::newRow("hexadecimal reference running over quotes")
        << "<r><a v=\"&#x\" w='x41;\"" + many + " c='></a></r>";
    QTest::newRow("decimal reference running over quotes")
        << "<r><a v=\"&#\" w='#65;\"" + many + " c='></a></r>";
    // The reference swallows the start of the z tag together with its quote, so <b is a real
    // element and not part of a quoted value.
    QTest::newRow("reference in text running over a tag")
        << "<r>&#x<z q='x41;<b" + many + "/>'</r>";
    // Without knowing comments, a scan would see a z tag whose quoted value runs into the second
    // comment and hides the b element. The CDATA row does the same.
    QTest::newRow("quote in a comment") << "<r><!-- <z q=' --><b" + many + "/><!-- ' --></r>";
    QTest::newRow("quote in CDATA") << "<r><![CDATA[<z q=']]><b" + many + "/><![CDATA[']]></r>";
    // TinyXML ends the doctype at the first '>', even though a quote was opened before it.
    QTest::newRow("quote in a doctype") << "<!DOCTYPE r <z q='><r><b" + many + "/></r><!-- ' -->";
    QTest::newRow("declaration value holding >")
        << "<?xml version=\"1>\" ?><r><b" + many + "/></r>";
    // Here too the '>' ends the declaration in spite of the open quote, and the b element follows.
    QTest::newRow("declaration junk holding a quote")
        << "<?xml foo='a><r><b" + many + "/></r><!-- ' -->";
    // TinyXML accepts values without quotes, and y=a=b is one attribute whose value holds a '='.
    // The element has 202 attributes in all.
    QTest::newRow("unquoted values") << "<r><b x=1 y=a=b" + many + "/></r>";
    // 0xA3 stands right before a closing quote. If it took the quote as its second byte, the
    // attributes behind it would be lost in the value of T2.
    QTest::newRow("GBK bytes before quotes")
        << "<r><b TEXT=\"\xC4\xE3\xBA\xC3\" T2='\xA3'" + many + "/></r>";
}

void TestHotspots::attributeBoundCoversWhatTheParserReads() {
    QFETCH(QByteArray, document);
    // The parser and the bound both work on this prepared input, so the two counts refer to the
    // same text.
    const norvel::ParserInput input = norvel::prepareParserInput(document.toStdString());
    TiXmlDocument doc;
    doc.Parse(input.text.c_str(), nullptr,
              input.byteForByte ? TIXML_ENCODING_LEGACY : TIXML_ENCODING_UNKNOWN);
    // The parse result is not checked, since some rows end in an error on purpose; what was built
    // before it still counts.
    const std::size_t parsed = mostAttributes(&doc);
    const std::size_t bound = norvel::parseCostBounds(input).attributesPerElement;
    // Guards the table itself: with fewer attributes parsed, the next check could pass without
    // testing anything.
    QVERIFY2(parsed >= 200, "the parser no longer reads the element: the row shows nothing");
    QVERIFY2(bound >= parsed, qPrintable(QString("bound %1, parser %2").arg(bound).arg(parsed)));
    // The bound may be too high, but below 410 for about 200 real attributes; a much looser one
    // would refuse ordinary documents.
    QVERIFY2(bound < 2 * 200 + 10, qPrintable(QString("bound %1").arg(bound)));
}

QTEST_GUILESS_MAIN(TestHotspots)
#include "test_hotspots.moc"
