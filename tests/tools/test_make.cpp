// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-pack make as a teacher runs it: pages in (pictures and PDF), a
// content folder out that the check passes spread by spread, the review
// beside it, corrections kept, recordings and videos used or reported, and
// bad material refused before anything is written.

#include "content/hotspots.h"
#include "logic/book/book.h"
#include "logic/package/video_package_format.h"
#include "tests/bookaudio/page_recording.h"
#include "tests/platform/external_tools.h"
#include "tests/support/fixture_book.h"
#include "tests/tools/page_fixtures.h"
#include "tools/bookmake/audio/book_audio.h"
#include "tools/bookmake/book_maker.h"
#include "tools/bookmake/contact_sheet.h"
#include "tools/bookmake/page_source.h"
#include "tools/bookrules/review_file.h"
#include "tools/bookrules/review_flags.h"
#include "tools/bookrules/wave_format.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <random>
#include <sys/stat.h>

using norvel::test::drawFixturePage;
using norvel::test::PageKind;
using norvel::test::ToolResult;

namespace {

// Path of the built program, fixed at compile time by the NORVEL_BINARY_DIR macro, so the tests
// run what this build made and not an installed copy. Three tests go round it and call the
// library: the thread count, the review picture and the TIFF frames are checked in-process.
const QString kPack = QStringLiteral(NORVEL_BINARY_DIR "/norvel-pack");

// A whole make may take minutes on a loaded machine or a sanitized build; the
// quick commands get the shared runner's minute.
ToolResult pack(const QStringList& args, const QString& workDir = {}) {
    // An empty workDir is handed on as it is. badMaterialIsRefused gives its temporary folder
    // here, so that bare names such as page.png and out/BK mean files in that folder.
    return norvel::test::runTool(kPack, args, workDir, 280000);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty file. Where the
    // difference matters, a caller has to check that the file exists by other means.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // WriteOnly truncates, so writing a name again replaces the old content. A short write counts
    // as failure, not just a failed open.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A PDF whose catalogue opens but whose page tree is gone: what a copy cut
// short or damaged on its way leaves.
QByteArray pagelessPdf() {
    // The catalogue refers to object 2, which is defined nowhere. The data tells apart two
    // refusals: this file must be reported as "cannot be read", while broken.pdf, with no objects
    // at all, is "not a PDF".
    return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\ntrailer\n"
           "<< /Root 1 0 R >>\n%%EOF\n";
}

// The CRC-32 that PNG wants at the end of a chunk: start from all ones, take the bits lowest
// first, complement at the end. A reader may reject a chunk whose sum is wrong before it looks at
// the size, and the size is what the huge picture is meant to be refused for.
quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // char may be signed. Without the cast a byte such as 0x89 would widen to 0xFFFFFF89 and
        // flip the upper 24 bits of the sum as well. In the step below, 0u - (crc & 1u) is all
        // ones when the low bit is set and zero otherwise, so the polynomial is applied without a
        // branch.
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value) {
    // The first operand has to be a QByteArray: it makes each + append a byte, where char + char
    // would add two integers. 50000 is 0x0000C350 and comes out as the bytes 00 00 C3 50.
    return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

// A PNG of `width` x `height`, 8-bit RGBA, whose pixel data is cut to a few
// bytes: the reader learns the size from the header before any pixel.
QByteArray pngHeadOnly(quint32 width, quint32 height) {
    // A PNG chunk is length, type, data, sum. The length counts the data alone, while the sum
    // covers type and data but not the length.
    auto chunk = [](const QByteArray& type, const QByteArray& data) {
        return bigEndian(static_cast<quint32>(data.size())) + type + data +
               bigEndian(crc32Of(type + data));
    };
    // The literals with zero bytes need their sizes spelt out, or the array would end at the first
    // zero. IHDR then has its required 13 bytes: 4 for the width, 4 for the height and 5 more. At
    // 50000 x 50000 and four bytes a pixel the picture would need 10,000,000,000 bytes, far above
    // the 256 MB limit the test expects to be named.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR",
                 bigEndian(width) + bigEndian(height) + QByteArray("\x08\x06\x00\x00\x00", 5)) +
           chunk("IDAT", QByteArray("\x78\x9c\x03\x00", 4)) + chunk("IEND", {});
}

// A TIFF of `frames` uncompressed 8-bit grey frames of `width` x `height`,
// frame k all of grey 10 * k: a scanner's stack of pages.
QByteArray grayTiff(int frames, int width, int height) {
    // Builds the file front to back: header, then for each frame its directory followed directly
    // by its pixels. Offsets can therefore be worked out from the current length of `out`, and
    // nothing has to be patched later. The size 4 keeps the closing zero byte of the header.
    QByteArray out("II*\0", 4);
    auto put16 = [](QByteArray& b, quint16 v) { b += char(v & 0xFF), b += char(v >> 8); };
    auto put32 = [&](QByteArray& b, quint32 v) { put16(b, v & 0xFFFF), put16(b, v >> 16); };
    // Offset of the first directory: 4 bytes of header and these 4 bytes make 8, so frame 0 starts
    // right here.
    put32(out, 8);
    const int pixels = width * height;
    for (int k = 0; k < frames; ++k) {
        const quint32 ifd = static_cast<quint32>(out.size());
        // The pixels follow the directory: 2 bytes for the entry count, 9 entries of 12 bytes and
        // 4 bytes for the next offset, 114 in all. For frame 0 the directory is at 8 and its
        // pixels are at 122. A tenth entry means changing the 9 here, in both arrays, in the count
        // written and in the loop.
        const quint32 data = ifd + 2 + 9 * 12 + 4;
        // Pairs of tag and field type, in rising tag order as TIFF requires; values[] runs
        // parallel to it. Type 3 is a 16-bit value and type 4 a 32-bit one. The pixel offset needs
        // 32 bits: in the stack of 401 frames of 80 pixels the last one is 8 + 400 * 194 + 114 =
        // 77722, past 65535.
        const quint16 tags[9][2] = {{256, 3}, {257, 3}, {258, 3}, {259, 3}, {262, 3},
                                    {273, 4}, {277, 3}, {278, 3}, {279, 4}};
        const quint32 values[9] = {quint32(width),  quint32(height), 8, 1, 1, data, 1,
                                   quint32(height), quint32(pixels)};
        put16(out, 9);
        for (int t = 0; t < 9; ++t) {
            put16(out, tags[t][0]);
            put16(out, tags[t][1]);
            put32(out, 1);
            if (tags[t][1] == 3) {
                // A 16-bit value sits at the start of the 4-byte value field and the rest is
                // padding. Both halves must be written, or the entries after it would shift by two
                // bytes.
                put16(out, static_cast<quint16>(values[t]));
                put16(out, 0);
            } else {
                put32(out, values[t]);
            }
        }
        // Offset of the next directory, right after this frame's pixels; 0 ends the chain. For 90
        // x 114 frames the second directory is at 122 + 10260 = 10382. TIFF wants directories at
        // even offsets, which holds as long as width * height is even.
        put32(out, k + 1 < frames ? data + static_cast<quint32>(pixels) : 0);
        // The grey is kept in one byte, so frames have the exact value 10 * k up to frame 25
        // (250). The stack of 401 frames goes beyond that, but its test looks at the frame count
        // and not at the greys.
        out += QByteArray(pixels, char(10 * k));
    }
    return out;
}

// Page `page` of the fixture book as a picture file in `format`.
QString writePage(const QString& dir, int page, const char* format) {
    // The format name doubles as the file's ending in lower case: page 4 as "JPG" becomes
    // page-004.jpg. A new format must therefore be one that QImage can write and whose name also
    // serves as an ending.
    const QString path = QString("%1/page-%2.%3")
                             .arg(dir)
                             .arg(page, 3, 10, QChar('0'))
                             .arg(QString(format).toLower());
    drawFixturePage(page, PageKind::Plain).image.save(path, format);
    return path;
}

// A one-page PDF of A4 paper showing fixture page `page`.
QString writePdfPage(const QString& dir, int page) {
    const QString path = QString("%1/page-%2.pdf").arg(dir).arg(page);
    // Page size and margins are set before the painter starts, so that the first page already has
    // them. With no margins the viewport is the whole sheet, about 1240 x 1754 dots at 150 dpi.
    QPdfWriter pdf(path);
    pdf.setCreator("norvel tests");
    pdf.setResolution(150);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    const QImage image = drawFixturePage(page, PageKind::Plain).image;
    const QRect area = painter.viewport();
    // The picture is scaled to fit and placed at the top left. Its shape is kept, so the print is
    // not distorted for the OCR; what is left of the sheet stays white.
    const QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), fitted), image);
    painter.end();
    return path;
}

QStringList lines(const QByteArray& out) {
    // Dropping empty parts removes the piece after the final newline, so last() is the last line
    // really printed. Blank lines in the output vanish too and cannot be tested through this.
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

// rects[i] and texts[i] describe the same hotspot. The index is also its place in the reading
// order and the offset of its sound's resource id, see sounds().
struct Hotspots {
    std::vector<norvel::HotspotRect> rects;
    std::vector<std::string> texts;
};

// Reads back what make wrote, through the same reader the content code offers. Spreads count from
// 1 and share the one UserInfo.dll of the book.
Hotspots hotspotsOf(const QString& folder, int spread) {
    Hotspots h;
    norvel::readHotspots((folder + "/UserInfo.dll").toStdString(), spread, h.rects, h.texts);
    return h;
}

// The truth to compare the OCR with. The page is drawn again just for its sentence list, so the
// kind must be the one writePage and writePdfPage use, and drawing a page twice has to give the
// same sentences.
QStringList fixtureTexts(int page) {
    QStringList out;
    for (const auto& s : drawFixturePage(page, PageKind::Plain).sentences)
        out << s.text;
    return out;
}

QStringList texts(const Hotspots& h) {
    QStringList out;
    for (const std::string& t : h.texts)
        out << QString::fromStdString(t);
    return out;
}

// Every file under `dir`, by relative path.
std::map<QString, QByteArray> filesUnder(const QString& dir) {
    // Keys are relative to `dir`, so two books made in different folders can be compared name by
    // name. Contents are held in memory whole.
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(dir).relativeFilePath(path)] = readAll(path);
    }
    return files;
}

// The WAVE resources of an audio package, in id order, as extract gives them.
std::vector<QByteArray> sounds(const QString& package, int count) {
    // Hotspot i has the WAVE resource 14000 + i, so a spread of 8 has 14000 to 14007. Every sound
    // costs one run of the program. The exit code is not looked at here, so the callers have to
    // judge the bytes.
    std::vector<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out.push_back(pack({"extract", package, "WAVE", QString::number(14000 + i)}).out);
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs a slot with the one of the same
// name ending in _data. The tests share no state: those that write files do so in a temporary
// folder of their own, so each can be run alone.
class TestMake : public QObject {
    Q_OBJECT

private slots:
    void makesABookFromPicturesAndPdf();
    void rerunGivesTheSameBytes();
    void oneThreadOrManyGiveTheSameBytes();
    void aBookOfAnyLengthIsComplete();
    void aPdfsTextLayerGivesTheSentences();
    void reviewPictureShowsOrderDoubtsAndLeftOutText();
    void correctionsAreKept();
    void recordingsThatCannotBeUsedAreReported();
    void aGridReadInTheRecordingsOrder();
    void flagsListWhatToCheck_data();
    void flagsListWhatToCheck();
    void videosAreStored();
    void everyFrameOfATiffIsAPage();
    void badMaterialIsRefused_data();
    void badMaterialIsRefused();
};

void TestMake::makesABookFromPicturesAndPdf() {
    QTemporaryDir dir;
    // Neither "out" nor "out/BK" exists yet; make has to create both. The last part of the path
    // names the book file, BK.dll, and the review goes to BK-review beside it.
    const QString out = dir.filePath("out/BK");
    // Pages 2-3 PNG, 4 JPEG, 5 TIFF, 6 a PDF page: three spreads, the last alone.
    ToolResult r = pack({"make", out, "--pages", writePage(dir.path(), 2, "PNG"),
                         writePage(dir.path(), 3, "PNG"), writePage(dir.path(), 4, "JPG"),
                         writePage(dir.path(), 5, "TIFF"), writePdfPage(dir.path(), 6)});
    QVERIFY(r.ran);
    const QStringList said = lines(r.out);
    QVERIFY2(said.size() >= 4, r.out.constData());
    QCOMPARE(said.mid(0, 3), (QStringList{"spread 1 of 3", "spread 2 of 3", "spread 3 of 3"}));
    // The check's summary ends the run: a book of three spreads without
    // videos is a complete book.
    QCOMPARE(said.last(), QString("3 spreads, 20 hotspots, 0 video packages: 0 problems"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());

    for (int n = 1; n <= 3; ++n) {
        QImage picture;
        // Spread n's picture has the JPG resource 10999 + n, so spread 1 is 11000.
        QVERIFY(picture.loadFromData(
            pack({"extract", out + "/BK.dll", "JPG", QString::number(10999 + n)}).out, "JPG"));
        // Two halves of 902 x 1140. This is twice the 902 x 570 canvas that hotspot rectangles are
        // measured on, hence the factor 2 wherever a test looks up a hotspot in a picture.
        QCOMPARE(picture.size(), QSize(1804, 1140));
        if (n == 3) // no right page: the plain background
            QVERIFY(norvel::test::colourNear(picture.pixelColor(1350, 600), Qt::white, 4));
    }
    // The left page's sentences come before the right page's, each page in its own reading order.
    // Comparing the joined lists checks the words and the order at once.
    QCOMPARE(texts(hotspotsOf(out, 1)), fixtureTexts(2) + fixtureTexts(3));
    QCOMPARE(texts(hotspotsOf(out, 2)), fixtureTexts(4) + fixtureTexts(5));
    QCOMPARE(texts(hotspotsOf(out, 3)), fixtureTexts(6));
    for (int n = 1; n <= 3; ++n) {
        const Hotspots h = hotspotsOf(out, n);
        const QString package = QString("%1/YP%2.dll").arg(out).arg(n);
        for (const QByteArray& wave : sounds(package, static_cast<int>(h.rects.size()))) {
            const std::vector<std::uint8_t> bytes(wave.begin(), wave.end());
            QCOMPARE(norvel::bookmake::checkWave(bytes), norvel::bookmake::WaveVerdict::Plays);
            QVERIFY(wave.size() > 22050); // half a second of speech at least
        }
        const QImage sheet(QString("%1-review/spread-%2.png").arg(out).arg(n, 2, 10, QChar('0')));
        QCOMPARE(sheet.size(), QSize(1804, 1140));
        // The first hotspot's outline is drawn round it.
        const norvel::HotspotRect& first = h.rects.front();
        // Sheet coordinates are twice the hotspot's. The 1 added to x lands inside the line and
        // not on its border, and y is the middle of the edge: top 100 and bottom 130 give 2 * 230
        // / 2 = 230, which is 2 * 115.
        const QColor edge =
            sheet.pixelColor(2 * first.left + 1, 2 * (first.top + first.bottom) / 2);
        QVERIFY2(edge.red() > 180 && edge.green() < 80, qPrintable(edge.name()));
    }
    QVERIFY(!QFile::exists(out + "/YP4.dll"));
    const QString sentences = QString::fromUtf8(readAll(out + "-review/sentences.txt"));
    // The newlines around the heading make it match a whole line, so that "spread 1" cannot be
    // found inside "spread 10". The 0 and tab after it show that spread 1's list starts with
    // hotspot 0.
    QVERIFY(sentences.contains("\nspread 1\n0\t"));
    QVERIFY(sentences.contains("\nspread 3\n"));
    QVERIFY(!sentences.contains("\nspread 4\n"));
}

void TestMake::rerunGivesTheSameBytes() {
    QTemporaryDir dir;
    // Page 4 is blank: spread 2 has no text and gets no hotspots and no sounds.
    QImage blank(902, 1140, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(dir.filePath("blank.png")));
    const QStringList pages = {writePage(dir.path(), 2, "PNG"), writePage(dir.path(), 3, "JPG"),
                               dir.filePath("blank.png")};
    // The two runs differ in the parent folder alone. The book folder is BK both times because its
    // name goes into the file names, and different names would make the comparison fail for no
    // reason.
    QCOMPARE(pack(QStringList{"make", dir.filePath("a/BK"), "--pages"} + pages).ran, true);
    QCOMPARE(pack(QStringList{"make", dir.filePath("b/BK"), "--pages"} + pages).ran, true);
    const auto a = filesUnder(dir.filePath("a"));
    const auto b = filesUnder(dir.filePath("b"));
    // Makes sure there is something to compare: without this, two runs that wrote nothing would
    // count as equal.
    QVERIFY(a.count("BK/BK.dll") && a.count("BK/YP1.dll") && a.count("BK-review/spread-02.png"));
    QVERIFY(!a.count("BK/YP2.dll"));
    QVERIFY(hotspotsOf(dir.filePath("a/BK"), 2).rects.empty());
    // Equal counts and every name of `a` found in `b` together mean the same set of files. at()
    // throws on a name that `b` lacks, which fails the test as well.
    QCOMPARE(a.size(), b.size());
    for (const auto& [name, bytes] : a)
        QVERIFY2(b.at(name) == bytes, qPrintable(name));
}

// Workers with no spread left read the halves of the spreads still being
// read: the book must not depend on who read which half.
void TestMake::oneThreadOrManyGiveTheSameBytes() {
    QTemporaryDir dir;
    // A blank first spread is done at once; its worker helps with the others.
    QImage blank(902, 1140, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(dir.filePath("blank.png")));
    // Two blank pages make up spread 1; the drawn pages 4 to 7 then become spreads 2 and 3, so
    // there is text left to share out once the first worker is free.
    std::vector<std::string> pages(2, dir.filePath("blank.png").toStdString());
    for (int page = 4; page <= 7; ++page)
        pages.push_back(writePage(dir.path(), page, "PNG").toStdString());
    std::map<QString, QByteArray> books[2];
    for (int threads : {1, 3}) {
        norvel::bookmake::MakeOptions options;
        // The thread count is in the parent folder, t1 or t3, and stays out of the book's own
        // name, so the files of both runs have the same relative names.
        options.folder = dir.filePath(QString("t%1/BK").arg(threads)).toStdString();
        options.pages = pages;
        options.threads = threads;
        QCOMPARE(norvel::bookmake::makeBook(options), 0);
        books[threads == 1 ? 0 : 1] = filesUnder(dir.filePath(QString("t%1").arg(threads)));
    }
    // Shows that the last spread was really read. Two books without any text would be equal
    // whatever the threads did.
    QVERIFY(!hotspotsOf(dir.filePath("t3/BK"), 3).rects.empty());
    QCOMPARE(books[0].size(), books[1].size());
    for (const auto& [name, bytes] : books[0])
        QVERIFY2(books[1].at(name) == bytes, qPrintable(name));
}

void TestMake::aBookOfAnyLengthIsComplete() {
    QTemporaryDir dir;
    QImage blank(90, 114, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(dir.filePath("blank.png")));
    // The sentences file lists every spread, so no page is read by OCR:
    // spread 41 alone has a hotspot.
    const auto textsFor = [&](int spreads) {
        // A hotspot line belongs to the last "spread" heading before it. The one line added after
        // the loop thus falls to the last spread, 41 or 6, and the spreads before it are listed as
        // empty.
        QByteArray text;
        for (int n = 1; n <= spreads; ++n)
            text += "spread " + QByteArray::number(n) + "\n";
        text += "0\t100\t100\t300\t140\tThe last page.\n";
        return text;
    };
    QVERIFY(writeFile(dir.filePath("long.txt"), textsFor(41)));
    QVERIFY(writeFile(dir.filePath("short.txt"), textsFor(6)));
    const QString out = dir.filePath("BK");
    // Pages 2 to 82: 41 spreads, more than the school's book has.
    QStringList args{"make", out, "--texts", dir.filePath("long.txt"), "--pages"};
    // 81 pages: forty full spreads and page 82 alone on the left of spread 41. The file given with
    // --texts must list that same number of spreads for the OCR to be skipped throughout.
    for (int page = 2; page <= 82; ++page)
        args << dir.filePath("blank.png");
    ToolResult r = pack(args);
    QVERIFY(r.ran);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QCOMPARE(lines(r.out).last(), QString("41 spreads, 1 hotspots, 0 video packages: 0 problems"));
    QCOMPARE(r.exitCode, 0);
    // Spread 41 holds the only sentence, so this is the only sound package of the long book, and
    // its disappearance below is a sharp test of the clearing up.
    QVERIFY(QFile::exists(out + "/YP41.dll"));
    QVERIFY(QFile::exists(out + "-review/spread-41.png"));

    // Made again over it from 12 pages: what belonged to the longer book goes.
    args = QStringList{"make", out, "--texts", dir.filePath("short.txt"), "--pages"};
    // Twelve pages, 2 to 13, make six spreads. The folder is not emptied in between: clearing out
    // YP41.dll and the review pictures from spread 7 on is up to make.
    for (int page = 2; page <= 13; ++page)
        args << dir.filePath("blank.png");
    r = pack(args);
    QCOMPARE(lines(r.out).last(), QString("6 spreads, 1 hotspots, 0 video packages: 0 problems"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY(!QFile::exists(out + "/YP41.dll"));
    QVERIFY(!QFile::exists(out + "-review/spread-07.png"));
    QVERIFY(QFile::exists(out + "/YP6.dll"));
    const QString sentences = QString::fromUtf8(readAll(out + "-review/sentences.txt"));
    QVERIFY(sentences.contains("\nspread 6\n0\t"));
    QVERIFY(!sentences.contains("\nspread 7\n"));
}

void TestMake::aPdfsTextLayerGivesTheSentences() {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.pdf");
    // Page 2 is set in text, one sentence so pale that a scan of it would
    // show nothing to read; page 3 is a picture of print, without text.
    struct Printed {
        QString text;
        QColor colour;
        QRectF box; // on the page, as a share of its width and height
    };
    std::vector<Printed> printed = {{"Hello, I am Ann.", Qt::black, {}},
                                    {"What is your name?", QColor(236, 236, 236), {}},
                                    {"My name is Bill.", Qt::black, {}}};
    {
        // The inner block matters: at its end the painter and then the writer are destroyed, which
        // completes the PDF before the program opens it.
        QPdfWriter pdf(path);
        pdf.setResolution(150);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        QFont font("DejaVu Sans");
        font.setPointSizeF(16);
        painter.setFont(font);
        const QSizeF page = painter.viewport().size();
        // The metrics must be taken for the PDF's own resolution. Measured for the screen, the
        // boxes would not match the text drawn at 150 dpi.
        const QFontMetricsF metrics(font, &pdf);
        for (std::size_t i = 0; i < printed.size(); ++i) {
            // The baselines lie at 300, 560 and 820, far enough apart that no two sentences can be
            // taken for one paragraph.
            const QPointF at(150, 300 + 260 * static_cast<double>(i));
            painter.setPen(printed[i].colour);
            painter.drawText(at, printed[i].text);
            // The tight rectangle is relative to the start of the baseline, so it is moved to
            // where the text was drawn. It is then stored as a share of the page, because the book
            // places the page at another scale.
            const QRectF ink = metrics.tightBoundingRect(printed[i].text).translated(at);
            printed[i].box = QRectF(ink.left() / page.width(), ink.top() / page.height(),
                                    ink.width() / page.width(), ink.height() / page.height());
        }
        pdf.newPage();
        const QImage image = drawFixturePage(3, PageKind::Plain).image;
        painter.drawImage(QRect(QPoint(0, 0), image.size().scaled(painter.viewport().size(),
                                                                  Qt::KeepAspectRatio)),
                          image);
    }
    const QString out = dir.filePath("BK");
    // One file is given, but its two pages fill both halves of spread 1. The left one must come
    // from the text layer, pale sentence included, and the right one from OCR.
    const ToolResult r = pack({"make", out, "--pages", path});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const Hotspots h = hotspotsOf(out, 1);
    QStringList expected;
    for (const Printed& p : printed)
        expected << p.text;
    QCOMPARE(texts(h), expected + fixtureTexts(3));
    // An A4 page fills the height of its half of the 902 x 570 canvas.
    const double pageWidth = 570.0 * 210 / 297;
    // The page is centred in its half: 570 * 210 / 297 is about 403 wide, so about 24 of the 451
    // are left free on either side. The expected boxes below are shifted by that margin.
    const double left = (451 - pageWidth) / 2;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const QRectF truth(left + printed[i].box.left() * pageWidth, printed[i].box.top() * 570,
                           printed[i].box.width() * pageWidth, printed[i].box.height() * 570);
        const norvel::HotspotRect& r = h.rects[i];
        const QRectF found(r.left, r.top, r.right - r.left, r.bottom - r.top);
        const QRectF both = truth.intersected(found);
        // Overlap divided by the joint area; the overlap is counted in both rectangles and so
        // taken off once. Boxes that do not meet give 0. The bound 0.5 allows two equal boxes to
        // be shifted sideways by a third of their width: 2/3 shared out of 4/3.
        const double iou = both.width() * both.height() /
                           (truth.width() * truth.height() + found.width() * found.height() -
                            both.width() * both.height());
        QVERIFY2(iou >= 0.5, qPrintable(QString("%1: IoU %2").arg(i).arg(iou)));
    }
}

void TestMake::reviewPictureShowsOrderDoubtsAndLeftOutText() {
    QImage spread(1804, 1140, QImage::Format_RGB32);
    spread.fill(QColor(40, 40, 40)); // dark, so that the veil over left-out text shows
    // Two hotspots one below the other on the left page and the third on the right, level with the
    // first. The lines between their centres then run through different places, and each can be
    // probed alone.
    const std::vector<norvel::WrittenHotspot> hotspots = {{{100, 100, 200, 130}, "One."},
                                                          {{100, 300, 200, 330}, "Two."},
                                                          {{500, 100, 600, 130}, "Three."}};
    // The list of reasons runs parallel to the hotspots: empty for 0 and 2, one doubt for 1. The
    // rectangle after it is text that was left out and has no hotspot.
    const norvel::bookmake::SheetMarks marks{{{}, {"odd length"}, {}}, {{600, 400, 700, 430}}};
    const QImage sheet = norvel::bookmake::drawContactSheet(spread, hotspots, marks);
    const auto at = [&](int x, int y) { return sheet.pixelColor(2 * x, 2 * y); };
    // Hotspot 0's outline is red, hotspot 1's (in doubt) orange.
    QVERIFY2(at(100, 115).red() > 180 && at(100, 115).green() < 80,
             qPrintable(at(100, 115).name()));
    const QColor doubt = at(100, 315);
    QVERIFY2(doubt.red() > 200 && doubt.green() > 100 && doubt.blue() < 60,
             qPrintable(doubt.name()));
    // The line from hotspot 0 to hotspot 1 runs down between them; none runs
    // from 2 back to 0.
    const QColor between = at(150, 215);
    QVERIFY2(between.blue() > between.red() + 30, qPrintable(between.name()));
    // Halfway between the centres of hotspots 2 and 0. The line from 1 to 2 passes x = 350 at y =
    // 215, so the background must be untouched here unless the order were closed into a ring.
    QCOMPARE(at(350, 115), QColor(40, 40, 40));
    // The Chinese line left out is veiled, not outlined in red.
    const QColor veiled = at(650, 415);
    // The veil lightens the dark ground from 40 to above 150. Red and blue staying nearly equal
    // shows it is grey, which an outline colour would not be.
    QVERIFY2(veiled.red() > 150 && std::abs(veiled.red() - veiled.blue()) < 10,
             qPrintable(veiled.name()));
}

void TestMake::correctionsAreKept() {
    QTemporaryDir dir;
    const QStringList pages = {writePage(dir.path(), 2, "PNG"), writePage(dir.path(), 3, "PNG")};
    const QString out = dir.filePath("BK");
    QCOMPARE(pack(QStringList{"make", out, "--pages"} + pages).ran, true);
    const Hotspots found = hotspotsOf(out, 1);
    QCOMPARE(found.rects.size(), std::size_t(8));
    // Kept from before the corrections, to tell afterwards which sounds were made anew and which
    // stayed.
    const std::vector<QByteArray> before = sounds(out + "/YP1.dll", 8);

    // The teacher's corrections: hotspot 0 gets another text, hotspot 1 goes,
    // hotspot 2 moves, a missed sentence is added; spread 1 is all the file lists.
    const norvel::HotspotRect& r0 = found.rects[0];
    const norvel::HotspotRect& r2 = found.rects[2];
    // Lines are number, left, top, right, bottom and text, separated by tabs. The list under a
    // heading replaces what was found for that spread, so a hotspot is deleted by leaving out its
    // line, as happens to number 1 here.
    QString corrected = "spread 1\n";
    corrected += QString("0\t%1\t%2\t%3\t%4\tIt is a rainy day.\n")
                     .arg(r0.left)
                     .arg(r0.top)
                     .arg(r0.right)
                     .arg(r0.bottom);
    // Moved by 5 with its text unchanged, to show that a sound hangs on the sentence and not on
    // the place.
    corrected += QString("2\t%1\t%2\t%3\t%4\t%5\n")
                     .arg(r2.left + 5)
                     .arg(r2.top)
                     .arg(r2.right + 5)
                     .arg(r2.bottom)
                     .arg(QString::fromStdString(found.texts[2]));
    for (std::size_t i = 3; i < 8; ++i)
        corrected += QString("%1\t%2\t%3\t%4\t%5\t%6\n")
                         .arg(i)
                         .arg(found.rects[i].left)
                         .arg(found.rects[i].top)
                         .arg(found.rects[i].right)
                         .arg(found.rects[i].bottom)
                         .arg(QString::fromStdString(found.texts[i]));
    // A plus sign stands in for the number of a new sentence. The count is again 8: number 0,
    // number 2, numbers 3 to 7 and this one.
    corrected += "+\t300\t500\t600\t540\tThe sun is hot.\n";
    QVERIFY(writeFile(dir.filePath("corrected.txt"), corrected.toUtf8()));
    ToolResult r = pack(QStringList{"make", out, "--pages"} + pages +
                        QStringList{"--texts", dir.filePath("corrected.txt")});
    QVERIFY2(r.err.isEmpty(), r.err.constData());

    const Hotspots now = hotspotsOf(out, 1);
    QCOMPARE(now.rects.size(), std::size_t(8));
    QCOMPARE(now.texts[0], std::string("It is a rainy day."));
    // The gap left by hotspot 1 is closed: the old number 2 is now 1, and the added sentence comes
    // last as 7.
    QCOMPARE(now.texts[1], found.texts[2]);
    QCOMPARE(now.rects[1].left, r2.left + 5);
    QCOMPARE(now.texts[7], std::string("The sun is hot."));
    QCOMPARE(now.rects[7], (norvel::HotspotRect{300, 500, 600, 540}));
    // Sounds follow the hotspots: an unchanged sentence keeps its sound.
    const std::vector<QByteArray> after = sounds(out + "/YP1.dll", 8);
    QVERIFY(after[0] != before[0]);
    // The old sound 2 has moved to 1 together with its hotspot. Had the sounds kept their old ids,
    // each sentence after the deleted one would speak its neighbour's words.
    QCOMPARE(after[1], before[2]);
    // Eight hotspots use the ids 14000 to 14007, so the next one must not exist. It would point to
    // a sound without a hotspot.
    QCOMPARE(pack({"extract", out + "/YP1.dll", "WAVE", "14008"}).exitCode, 1);

    // The new sentences file holds the corrections, so giving it back changes nothing.
    const QByteArray review = readAll(out + "-review/sentences.txt");
    std::string error;
    const auto parsed = norvel::bookmake::parseReviewFile(review.toStdString(), 37, error);
    QVERIFY2(parsed, error.c_str());
    QCOMPARE(parsed->at(1).front().text, std::string("It is a rainy day."));
    QVERIFY(writeFile(dir.filePath("again.txt"), review));
    // Taken before make runs again into the same folder, so the comparison at the end is between
    // the book before and after its own sentences file was given back.
    const auto first = filesUnder(out);
    QCOMPARE(pack(QStringList{"make", out, "--pages"} + pages +
                  QStringList{"--texts", dir.filePath("again.txt")})
                 .err,
             QByteArray());
    QVERIFY(filesUnder(out) == first);
}

void TestMake::aGridReadInTheRecordingsOrder() {
    if (!norvel::test::haveTool("espeak-ng"))
        QSKIP("the espeak-ng program makes the recording");
    QTemporaryDir dir;
    QImage blank(902, 1140, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(dir.filePath("page.png")));
    // Six sentences in two columns of three, numbered row by row, short on
    // the left and long on the right; the teacher reads them column by column.
    const QStringList words = {"Hi.", "A big red watermelon.",   "Yes.", "An orange butterfly.",
                               "No.", "Two little yellow ducks."};
    QByteArray texts = "spread 1\n";
    for (int i = 0; i < 6; ++i) {
        // i % 2 is the column and i / 2 the row. Hotspot 3 is in the right column of the second
        // row: left 160, top 200, right 440, bottom 230.
        const int left = i % 2 == 0 ? 40 : 160;
        const int top = 100 + 100 * (i / 2);
        texts += QString("%1\t%2\t%3\t%4\t%5\t%6\n")
                     .arg(i)
                     .arg(left)
                     .arg(top)
                     .arg(left + (i % 2 == 0 ? 80 : 280))
                     .arg(top + 30)
                     .arg(words[i])
                     .toUtf8();
    }
    QVERIFY(writeFile(dir.filePath("texts.txt"), texts));
    // The spoken order in hotspot numbers is 0, 2, 4, 1, 3, 5, while the sentences file lists 0 to
    // 5. make has to discover this from the sound.
    const auto page = norvel::test::readPage({"Hi.", "Yes.", "No.", "A big red watermelon.",
                                              "An orange butterfly.", "Two little yellow ducks."},
                                             {"en+m3", 150}, 14);
    QVERIFY(!page.truth.empty());
    QVERIFY(QDir().mkpath(dir.filePath("voice")));
    // The file name ties the recording to a page: page.png is the first page given, which is page
    // 2, so the recording must be called page-002.
    const auto wav = norvel::bookaudio::wav16Mono(page.pcm);
    QVERIFY(writeFile(
        dir.filePath("voice/page-002.wav"),
        QByteArray(reinterpret_cast<const char*>(wav.data()), static_cast<qsizetype>(wav.size()))));
    const ToolResult r =
        pack({"make", dir.filePath("BK"), "--texts", dir.filePath("texts.txt"), "--recordings",
              dir.filePath("voice"), "--pages", dir.filePath("page.png")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(lines(r.out).contains(
                 "page-002.wav: the recording reads the hotspots column by column; their sounds "
                 "follow it"),
             r.out.constData());
    // Each hotspot's sound is its own sentence's: the three short ones (left)
    // are shorter than every long one (right). Read in the hotspots' order,
    // hotspot 1 would sound "Yes." and hotspot 2 "No.".
    const std::vector<QByteArray> waves = sounds(dir.filePath("BK/YP1.dll"), 6);
    // For the failure message alone: the lengths in seconds, from the bytes after a 44-byte header
    // at two bytes a sample.
    QString seen;
    for (const QByteArray& w : waves)
        seen += QString::number((w.size() - 44) / (2.0 * page.pcm.rate), 'f', 2) + " ";
    // Comparing lengths is enough to expose a mix-up. Taken row by row, hotspot 1 would get the
    // short "Yes." and hotspot 4 the long "An orange butterfly.", and that pair fails.
    for (int shortOne : {0, 2, 4})
        for (int longOne : {1, 3, 5})
            QVERIFY2(waves[static_cast<std::size_t>(shortOne)].size() <
                         waves[static_cast<std::size_t>(longOne)].size(),
                     qPrintable(seen));
}

// An empty recording means that make is run without --recordings. The other names choose in the
// test how the reading is spoilt, so a new name here needs its branch there.
void TestMake::flagsListWhatToCheck_data() {
    QTest::addColumn<QString>("recording");
    QTest::addColumn<int>("flagged"); // the hotspot flagged, -1: none
    QTest::addColumn<QString>("reason");
    QTest::newRow("none: every sentence synthesised") << "" << -1 << "";
    QTest::newRow("the page read as printed") << "as printed" << -1 << "";
    QTest::newRow("a sentence said at length") << "at length" << 1 << "odd length";
    QTest::newRow("noise where a sentence is") << "noise" << 2 << "high alignment cost";
}

// Every make writes the flags file beside the sentences file: one line per
// hotspot and reason, the header alone when nothing is in doubt; the review
// picture marks the same hotspots and the output lists them.
void TestMake::flagsListWhatToCheck() {
    QFETCH(QString, recording);
    QFETCH(int, flagged);
    QFETCH(QString, reason);
    // The first row uses no recording and therefore runs even where espeak-ng is not installed.
    if (!recording.isEmpty() && !norvel::test::haveTool("espeak-ng"))
        QSKIP("the espeak-ng program makes the recording");
    QTemporaryDir dir;
    QImage blank(902, 1140, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(dir.filePath("page.png")));
    const std::vector<std::string> printed = {"Hello, I'm Tom.", "What's your name?",
                                              "My name is Lily.", "Nice to meet you!"};
    QByteArray texts = "spread 1\n";
    for (int i = 0; i < 4; ++i)
        texts += QString("%1\t60\t%2\t400\t%3\t%4\n")
                     .arg(i)
                     .arg(60 + 100 * i)
                     .arg(90 + 100 * i)
                     .arg(QString::fromStdString(printed[static_cast<std::size_t>(i)]))
                     .toUtf8();
    QVERIFY(writeFile(dir.filePath("texts.txt"), texts));
    QStringList args = {"make",    dir.filePath("BK"),      "--texts", dir.filePath("texts.txt"),
                        "--pages", dir.filePath("page.png")};
    if (!recording.isEmpty()) {
        // What is read aloud may differ from what is printed. The sentences file keeps the printed
        // text, and the mismatch is what has to raise the flag.
        std::vector<std::string> read = printed;
        if (recording == "at length")
            read[1] = "What's your name? Tell me, and tell me where you live, and what you like "
                      "to eat.";
        auto page = norvel::test::readPage(read, {"en+f3", 160}, 13);
        QVERIFY(!page.truth.empty());
        if (recording == "noise") { // as loud as the speech, where sentence 2 was said
            // truth gives the times in seconds at which the sentences were spoken; times the rate
            // they become sample positions.
            const auto from = static_cast<std::size_t>(page.truth[2].start * page.pcm.rate);
            const auto to = static_cast<std::size_t>(page.truth[2].end * page.pcm.rate);
            // The noise starts from silence and is exactly as long as the sentence it replaces.
            // The recording keeps its length and the sentences around it stay where they were, so
            // the doubt should fall on number 2 alone.
            norvel::bookaudio::Pcm noise{page.pcm.rate, std::vector<float>(to - from)};
            norvel::test::addNoise(noise, 0.1, 3);
            std::copy(noise.samples.begin(), noise.samples.end(),
                      page.pcm.samples.begin() + static_cast<std::ptrdiff_t>(from));
        }
        QVERIFY(QDir().mkpath(dir.filePath("voice")));
        QVERIFY(norvel::test::writeBytes(dir.filePath("voice/page-002.wav"),
                                         norvel::bookaudio::wav16Mono(page.pcm)));
        args << "--recordings" << dir.filePath("voice");
    }
    const ToolResult r = pack(args);
    QCOMPARE(r.exitCode, 0);

    std::string error;
    const auto flags = norvel::bookmake::parseFlagsFile(
        readAll(dir.filePath("BK-review/flags.txt")).toStdString(), error);
    QVERIFY2(flags, error.c_str());
    // The number is compared before the text, so that with flagged at -1 the index into `printed`
    // is not reached: no hotspot has that number. The result is then unused anyway, as the next
    // check asks for an empty list instead.
    const bool listed = std::any_of(flags->begin(), flags->end(), [&](const auto& f) {
        return f.spread == 1 && f.number == flagged && f.reason == reason.toStdString() &&
               f.text == printed[static_cast<std::size_t>(flagged)];
    });
    QVERIFY2(flagged < 0 ? flags->empty() : listed, r.out.constData());
    // Checked in both directions: the heading must appear when something is flagged and must be
    // absent when nothing is.
    QCOMPARE(lines(r.out).contains("to check (" + dir.filePath("BK-review/flags.txt") + "):"),
             flagged >= 0);
    // The review picture draws a flagged hotspot's outline orange, any other's red.
    const QImage sheet(dir.filePath("BK-review/spread-01.png"));
    QVERIFY(!sheet.isNull());
    for (int i = 0; i < 4; ++i) {
        const bool isFlagged =
            std::any_of(flags->begin(), flags->end(), [&](const auto& f) { return f.number == i; });
        bool orange = false;
        // Walks down the left edge at x = 60, keeping 2 clear of the top and bottom corners.
        // Hotspot i spans 60 + 100 * i to 90 + 100 * i, and a single orange pixel is enough to
        // count as marked.
        for (int y = 62 + 100 * i; y < 88 + 100 * i; ++y) {
            const QColor c = sheet.pixelColor(2 * 60, 2 * y);
            orange = orange || (c.red() > 200 && c.green() > 100 && c.blue() < 60);
        }
        QVERIFY2(orange == isFlagged, qPrintable(QString("hotspot %1").arg(i)));
    }
}

void TestMake::recordingsThatCannotBeUsedAreReported() {
    QTemporaryDir dir;
    const QString recordings = dir.filePath("recordings");
    QVERIFY(QDir().mkpath(recordings));
    // Page 2: three seconds of silence; page 3: no recording; page 4: not audio;
    // page 5: far shorter than its four sentences; pages 6 and 7: one silent
    // recording of the whole spread, which page 6's own recording does not override.
    QVERIFY(
        norvel::test::writeBytes(recordings + "/page-002.wav", norvel::test::markerWav(0, 3000)));
    QVERIFY(writeFile(recordings + "/page-004.mp3", "not a recording at all"));
    // Synthesised in-process, so this test needs no espeak-ng program and is not skipped without
    // it.
    norvel::bookaudio::Pcm word = norvel::bookaudio::synthesize("Hi.", "eng");
    QVERIFY(
        norvel::test::writeBytes(recordings + "/page-005.wav", norvel::bookaudio::wav16Mono(word)));
    // Spread n covers pages 2n and 2n + 1, so this file speaks for pages 6 and 7. page-006.wav is
    // put beside it to see which of the two is used.
    QVERIFY(
        norvel::test::writeBytes(recordings + "/spread-03.wav", norvel::test::markerWav(0, 3000)));
    QVERIFY(
        norvel::test::writeBytes(recordings + "/page-006.wav", norvel::bookaudio::wav16Mono(word)));
    // Page 8: full-scale white noise; page 9: a FIFO; page 10: a link to /dev/zero.
    norvel::bookaudio::Pcm roar{22050, std::vector<float>(3 * 22050)};
    // A fixed seed, so that the noise is the same in every run and the verdict on it does not
    // vary.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> fullScale(-1.0f, 1.0f);
    for (float& sample : roar.samples)
        sample = fullScale(random);
    QVERIFY(
        norvel::test::writeBytes(recordings + "/page-008.wav", norvel::bookaudio::wav16Mono(roar)));
    // Opening a FIFO to read waits for a writer, and none ever comes here; /dev/zero never ends.
    // Both have to be recognised by their file type before any reading, otherwise the run would
    // hang or go on until stopped.
    QVERIFY(::mkfifo(QFile::encodeName(recordings + "/page-009.wav").constData(), 0600) == 0);
    QVERIFY(QFile::link("/dev/zero", recordings + "/page-010.wav"));
    QStringList pages;
    for (int page = 2; page <= 10; ++page)
        pages << writePage(dir.path(), page, "PNG");
    const QString out = dir.filePath("BK");
    ToolResult r =
        pack(QStringList{"make", out, "--pages"} + pages + QStringList{"--recordings", recordings});
    const QStringList said = lines(r.out);
    QVERIFY2(said.contains("page-002.wav: is silent; its sentences are synthesised"),
             r.out.constData());
    QVERIFY(said.contains("page-003: no recording; its sentences are synthesised"));
    // Only the beginning is compared, which leaves the rest of the message free.
    QVERIFY(std::any_of(said.begin(), said.end(), [](const QString& l) {
        return l.startsWith("page-004.mp3: does not decode");
    }));
    QVERIFY(said.contains("page-005.wav: is much shorter than its text; its sentences are "
                          "synthesised"));
    QVERIFY(said.contains("spread-03.wav: is silent; its sentences are synthesised"));
    // page-006.wav is not used and not reported either: the recording of the whole spread took its
    // place, even though that one turned out silent.
    QVERIFY(!std::any_of(said.begin(), said.end(),
                         [](const QString& l) { return l.startsWith("page-006"); }));
    QVERIFY(
        said.contains("page-008.wav: no speech was found in it; its sentences are synthesised"));
    QVERIFY(said.contains("page-009.wav: not a regular file; its sentences are synthesised"));
    QVERIFY(said.contains("page-010.wav: not a regular file; its sentences are synthesised"));
    // Every sentence still sounds: the pages fell back to synthesis.
    for (int n = 1; n <= 3; ++n)
        for (const QByteArray& wave : sounds(QString("%1/YP%2.dll").arg(out).arg(n), 8))
            QVERIFY(wave.startsWith("RIFF"));
}

void TestMake::videosAreStored() {
    QTemporaryDir dir;
    const QString videos = dir.filePath("videos");
    QVERIFY(QDir().mkpath(videos));
    // The length 12 is needed because the literal starts with zero bytes. It is split after \x20
    // because a hex escape takes in all hex digits that follow, and the f of "ftyp" is one.
    QByteArray clip("\0\0\0\x20"
                    "ftypisom",
                    12);
    clip.append(QByteArray(4000, '\x5a'));
    QVERIFY(writeFile(videos + "/unit1.mp4", clip));
    QVERIFY(writeFile(videos + "/unit2.mp4", "RIFF this is no video"));
    const QString out = dir.filePath("BK");
    ToolResult r =
        pack({"make", out, "--pages", writePage(dir.path(), 2, "PNG"), "--videos", videos});
    const QStringList said = lines(r.out);
    const QByteArray stored = readAll(out + "/51.dll");
    // The package is as long as the clip, 12 + 4000 bytes, and has the marker where the clip had
    // its first byte. Storing thus adds no header in front.
    QCOMPARE(stored.size(), clip.size());
    QCOMPARE(static_cast<std::uint8_t>(stored[0]), norvel::video::kStoredMarker);
    QVERIFY(std::any_of(said.begin(), said.end(),
                        [](const QString& l) { return l.contains("unit2.mp4 is shorter"); }));
    // Video unit N goes to package 5N: unit1 to 51.dll, unit3 to 53.dll. A missing or unusable
    // clip is reported and leaves its package out, while the good one is still stored.
    QVERIFY(said.contains("unit3.mp4: missing; no 53.dll written"));
    QVERIFY(!QFile::exists(out + "/52.dll"));
    QVERIFY(!said.contains("51.dll: video package missing"));

    // Made again without videos, the book has none: the old packages go.
    r = pack({"make", out, "--pages", writePage(dir.path(), 2, "PNG")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(!QFile::exists(out + "/51.dll"));
    QVERIFY2(lines(r.out).last().endsWith("0 video packages: 0 problems"), r.out.constData());
}

void TestMake::everyFrameOfATiffIsAPage() {
    QTemporaryDir dir;
    // Greys 0, 10 and 20, so that frames dropped, repeated or in the wrong order show in the pixel
    // check below.
    QVERIFY(writeFile(dir.filePath("stack.tif"), grayTiff(3, 90, 114)));
    const norvel::bookmake::PageSource source =
        norvel::bookmake::loadPages({dir.filePath("stack.tif").toStdString()}, 74);
    QVERIFY2(source.error.empty(), source.error.c_str());
    QCOMPARE(source.pages.size(), 3u);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(qGray(source.pages[k].pixel(45, 57)), 10 * k);
}

void TestMake::badMaterialIsRefused_data() {
    // The arguments after "make out/BK", with names relative to the test's folder, where
    // badMaterialIsRefused creates them. `says` is a part of the one error line expected. Names
    // such as nope.png are left uncreated on purpose.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("a page that is no picture")
        << QStringList{"--pages", "page.png", "notes.txt"} << "notes.txt: not a JPEG, PNG, TIFF";
    QTest::newRow("a page that is missing") << QStringList{"--pages", "nope.png"} << "nope.png";
    // Pictures are decoded together: the first page in order that fails is named.
    QTest::newRow("the first picture in order that does not decode")
        << QStringList{"--pages", "page.png", "cut.jpg", "page.png", "nope.png"}
        << "cut.jpg: not a JPEG, PNG, TIFF or PDF page that decodes";
    // Both files are bad. The picture comes first on the command line and must be the one named,
    // although PDFs are read in another way.
    QTest::newRow("a picture that does not decode before a PDF")
        << QStringList{"--pages", "cut.jpg", "broken.pdf"}
        << "cut.jpg: not a JPEG, PNG, TIFF or PDF page that decodes";
    QTest::newRow("a PDF that does not open")
        << QStringList{"--pages", "broken.pdf"} << "broken.pdf: not a PDF";
    QTest::newRow("a PDF that opens without pages")
        << QStringList{"--pages", "page.png", "pageless.pdf"}
        << "pageless.pdf: the PDF cannot be read";
    QTest::newRow("a picture too large to read")
        << QStringList{"--pages", "huge.png"}
        << "huge.png: a picture of 50000 x 50000 pixels, too large to read (at most 256 MB";
    QTest::newRow("a TIFF of more frames than the book has pages")
        << QStringList{"--pages", "stack.tif"}
        << "stack.tif: 401 frames, a page each: more than 400 pages";
    // One page more than allowed: 401 pages from page 2 on would end at page 402. The same file is
    // named each time, so one small picture on disk is enough.
    QStringList many{"--pages"};
    for (int i = 0; i < 401; ++i)
        many << "page.png";
    QTest::newRow("more pages than a book has")
        << many << "more than 400 pages: a book has at most pages 2 to 401";
    QTest::newRow("no pages") << QStringList{"--pages"} << "no pages";
    QTest::newRow("unknown language")
        << QStringList{"--pages", "page.png", "--lang", "fra"} << "unknown language \"fra\"";
    QTest::newRow("a sentences file with a fault")
        << QStringList{"--pages", "page.png", "--texts", "texts.txt"} << "texts.txt: line 2:";
    QTest::newRow("no recordings folder")
        << QStringList{"--pages", "page.png", "--recordings", "nope"} << "no recordings folder";
    QTest::newRow("no videos folder")
        << QStringList{"--pages", "page.png", "--videos", "nope"} << "no videos folder";
    QTest::newRow("an unknown option") << QStringList{"--pages", "page.png", "--fast"} << "usage";
}

void TestMake::badMaterialIsRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    QTemporaryDir dir;
    // A good page for the rows that test something else, small so that it costs nothing. The fault
    // named by the row is then the only reason to refuse.
    QImage page(90, 114, QImage::Format_RGB32);
    page.fill(Qt::white);
    QVERIFY(page.save(dir.filePath("page.png")));
    QVERIFY(writeFile(dir.filePath("notes.txt"), "Page two: the cat"));
    // The opening bytes of a JPEG with nothing usable after them, so a check of the file's start
    // is not enough: the picture has to be decoded to be refused.
    QVERIFY(writeFile(dir.filePath("cut.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4) + "cut off"));
    QVERIFY(writeFile(dir.filePath("broken.pdf"), "%PDF-1.4\nnothing else"));
    QVERIFY(writeFile(dir.filePath("pageless.pdf"), pagelessPdf()));
    QVERIFY(writeFile(dir.filePath("huge.png"), pngHeadOnly(50000, 50000)));
    QVERIFY(writeFile(dir.filePath("stack.tif"), grayTiff(401, 8, 10)));
    QVERIFY(writeFile(dir.filePath("texts.txt"), "spread 1\n0 1 2 3\n"));
    const ToolResult r = pack(QStringList{"make", "out/BK"} + args, dir.path());
    QVERIFY(r.ran);
    QVERIFY(r.exitCode != 0);
    // No progress line may have been printed: "spread 1 of" would mean that work had begun before
    // all the material was checked.
    QVERIFY2(r.out.isEmpty(), r.out.constData());
    const QStringList err = lines(r.err);
    // Exactly one line, so the user sees one reason and not a chain of errors that follow from it.
    QCOMPARE(err.size(), 1);
    QVERIFY2(err[0].contains(says), qPrintable(err[0]));
    // Not even the parent folder may exist, so nothing was created before the refusal.
    QVERIFY(!QFile::exists(dir.filePath("out")));
}

// Supplies main() and the application object. The include after it brings in the meta-object code
// of TestMake, which is needed here because the class is declared in a .cpp file; the slots are
// found through it.
QTEST_MAIN(TestMake)
#include "test_make.moc"
