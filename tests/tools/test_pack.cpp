// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-pack as teachers run it: build, list and extract packages, print a
// spread's hotspots, check a content folder; every failure one line on stderr.

#include "logic/book/book.h"
#include "logic/book/hotspot_writer.h"
#include "logic/package/pe_writer.h"
#include "logic/package/video_package_format.h"
#include "posix/unique_fd.h"
#include "tests/platform/external_tools.h"
#include "tests/support/fixture_book.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <map>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using norvel::test::runTool;
using norvel::test::ToolResult;

namespace {

// `count` attributes " a0=\"1\"" ... for one element.
QByteArray manyAttributes(int count) {
    // Each name differs (a0, a1, ...) because XML forbids the same attribute twice on one element,
    // so the count is what the reader objects to. The leading space lets the result follow a tag
    // name or another attribute directly.
    QByteArray attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    return attributes;
}

// NORVEL_BINARY_DIR has to be a string literal macro from the build, since it is joined to the
// program name at compile time.
const QString kPack = QStringLiteral(NORVEL_BINARY_DIR "/norvel-pack");

// Relative names in args resolve against workDir, which is how the failure rows can name plain
// files such as doc.xml.
ToolResult pack(const QStringList& args, const QString& workDir = {}) {
    return runTool(kPack, args, workDir);
}

// WriteOnly truncates a file that already exists, so rewriting a file with fewer bytes leaves no
// old tail behind. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The viewer's "./BK/<name>" as <name> in `folder`.
QString inFolder(const QString& folder, const std::string& viewerPath) {
    return folder + "/" + QFileInfo(QString::fromStdString(viewerPath)).fileName();
}

// Converts signed chars to unsigned bytes by value modulo 256, so '\xff' becomes 255. The braces
// pick the iterator-range constructor, because iterators do not convert to bytes.
std::vector<std::uint8_t> raw(const QByteArray& b) {
    return {b.begin(), b.end()};
}

// Builds the package through the library and not through "norvel-pack build", so fixtures may hold
// bytes that command would refuse, such as "RIFF sound" for a WAVE.
bool writePackage(const QString& path, const std::vector<norvel::pe::ResourceInput>& inputs) {
    const auto dll = norvel::pe::buildResourceDll(inputs);
    return writeFile(path, QByteArray(reinterpret_cast<const char*>(dll.data()),
                                      static_cast<qsizetype>(dll.size())));
}

// Tests call this again to get the expected bytes, so it relies on the JPEG encoder giving the
// same output for the same image each time.
QByteArray tinyJpeg() {
    QImage image(16, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A WAVE that claims IMA ADPCM with blocks of no samples: the viewer plays nothing of it.
QByteArray adpcmWave() {
    // The lengths are passed explicitly because the literals contain NUL bytes, which would
    // otherwise end the array early: 4 + 4 + 4 + 4 = 16 here.
    QByteArray w("RIFF\0\0\0\0WAVEfmt ", 16);
    // Little-endian fmt chunk: size 20, tag 0x11 (IMA ADPCM), 1 channel, 0x5622 = 22050 Hz, byte
    // rate 0, block size 256, 4 bits, 2 extra bytes, and in those the samples per block, 0. That
    // last zero is what makes it unplayable.
    const char fmt[] = {20, 0, 0, 0, 0x11, 0, 1, 0, 0x22, 0x56, 0, 0,
                        0,  0, 0, 0, 0,    1, 4, 0, 2,    0,    0, 0};
    w.append(fmt, sizeof fmt);
    // A data chunk that declares 4 bytes and holds 4, so the sample data itself is complete.
    w.append("data\4\0\0\0\0\0\0\0", 12);
    return w;
}

// What a good content folder holds; a check case spoils one piece of it.
struct Book {
    // Spreads count from 1, hotspots and units from 0. The defaults describe a good folder, and a
    // case replaces just the piece it spoils.
    std::function<bool(int spread)> hasPicture = [](int) { return true; };
    std::function<bool(int spread, int hotspot)> hasSound = [](int, int) { return true; };
    // Hotspots are 40 wide, so the defaults span 100 to 140 and 150 to 190 and do not overlap.
    std::function<int(int spread, int hotspot)> left = [](int, int i) { return 100 + 50 * i; };
    std::function<std::uint8_t(int unit)> videoMarker = [](int) {
        return norvel::video::kStoredMarker;
    };
    // Null means no corruption; otherwise these bytes replace the picture of spread 2.
    QByteArray corruptPicture;
    // Applied to the finished XML text, so a case can break what the document writer itself would
    // not produce.
    std::function<QByteArray(QByteArray)> document = [](QByteArray xml) { return xml; };
    // Kept apart from pictures so a case can have hotspots that run past the last picture, or the
    // reverse.
    int spreads = norvel::book::kDefaultLastSpread;  // spreads with hotspots and sounds
    int pictures = norvel::book::kDefaultLastSpread; // spreads 1 .. pictures have a picture
    int videos = norvel::video::kUnitCount;          // units 1 .. videos have a package
};

// Two hotspots per spread, one sound each, six stored video packages.
bool writeBook(const QString& folder, const Book& content) {
    using namespace norvel;
    // Writes one page package for the whole book, one audio package per spread, one file per video
    // unit and the hotspot document. Returns false at the first file that cannot be written. The
    // folder must already exist.
    const QByteArray jpeg = tinyJpeg();
    std::vector<pe::ResourceInput> pictures;
    std::map<int, std::vector<WrittenHotspot>> spreads;
    // Runs to the larger of the two counts, so with 37 spreads and 30 pictures, spreads 31 to 37
    // still get hotspots and sounds.
    for (int n = 1; n <= std::max(content.spreads, content.pictures); ++n) {
        if (n <= content.pictures && content.hasPicture(n))
            pictures.push_back(
                {book::kPictureType, book::pictureId(n), 1033,
                 raw(n == 2 && !content.corruptPicture.isNull() ? content.corruptPicture : jpeg)});
        std::vector<pe::ResourceInput> sounds;
        // The second condition keeps spreads that have a picture but lie past content.spreads free
        // of hotspots; no entry is made for them in the map either.
        for (int i = 0; i < 2 && n <= content.spreads; ++i) {
            const int left = content.left(n, i);
            // The hotspot is recorded whether or not its sound is, which is how a case gets a
            // hotspot without a sound.
            spreads[n].push_back({{left, 40, left + 40, 70}, "Hello " + std::to_string(i)});
            if (content.hasSound(n, i))
                sounds.push_back(
                    {book::kSoundType, book::sentenceSoundId(i), 1033, raw("RIFF sound")});
        }
        if (n <= content.spreads &&
            !writePackage(inFolder(folder, book::audioPackagePath(n)), sounds))
            return false;
    }
    for (int unit = 0; unit < content.videos; ++unit) {
        // The marker in byte 0 tells stored from playable; the other 599 bytes are filler.
        QByteArray videoBytes(600, '\x11');
        videoBytes[0] = static_cast<char>(content.videoMarker(unit));
        if (!writeFile(inFolder(folder, video::kUnitPackages[unit]), videoBytes))
            return false;
    }
    // The document is written last and passes through content.document, so a spoiled document sits
    // beside otherwise complete packages.
    return writePackage(inFolder(folder, book::kPagePackage), pictures) &&
           writeFile(inFolder(folder, book::kHotspotDocument),
                     content.document(QByteArray::fromStdString(writeHotspotDocument(spreads))));
}

// Skipping empty parts drops the piece after the final newline, so the size is the number of lines
// with text. Blank lines are not counted.
QStringList lines(const QByteArray& out) {
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// Lets the spoiling function travel as a column of a QTest data table, which stores its cells by
// meta type.
Q_DECLARE_METATYPE(std::function<void(Book&)>)

class TestPack : public QObject {
    Q_OBJECT

private slots:
    // QTest runs these slots in declaration order, and calls a slot ending in _data first to fill
    // the rows for the slot it is named after.
    void buildListExtractRoundTrip();
    void failuresAreOneLineAndNonZero_data();
    void failuresAreOneLineAndNonZero();
    void hotspotsAsTheViewerReadsThem();
    void checkReportsEachProblem_data();
    void checkReportsEachProblem();
    void checkJudgesABookByItsOwnLength_data();
    void checkJudgesABookByItsOwnLength();
    void everyCommandHasHelp_data();
    void everyCommandHasHelp();
    void buildKeepsMaterialThatPlays();
    void buildTakesEveryWaveTheViewerPlays_data();
    void buildTakesEveryWaveTheViewerPlays();
    void videoStoredAndRestored();
    void extractRefusesATerminal();
};

// Packs four resources, then reads them back with list and extract, and finally with a reader that
// shares no code with the tool.
void TestPack::buildListExtractRoundTrip() {
    QTemporaryDir dir;
    // The bytes include a NUL and 0xff, so output cut at a NUL or passed through a text conversion
    // would not match. The length 8 is given because of that NUL.
    const QByteArray sound("RIFF\x01\x02\0\xff", 8);
    QVERIFY(writeFile(dir.filePath("s.wav"), sound));
    QVERIFY(writeFile(dir.filePath("p.jpg"), tinyJpeg()));
    QVERIFY(writeFile(dir.filePath("empty.bin"), ""));
    const QString out = dir.filePath("YP1.dll");
    // --raw is needed because s.wav is no real WAVE. The arguments cover a type in lower case, an
    // explicit language (2052) after the id, a numeric type and an empty resource.
    ToolResult built =
        pack({"build", "--raw", out, "wave:14000=" + dir.filePath("s.wav"),
              "JPG:11000=" + dir.filePath("p.jpg"), "WAVE:14001:2052=" + dir.filePath("s.wav"),
              "10:5=" + dir.filePath("empty.bin")});
    QVERIFY(built.ran);
    QCOMPARE(built.exitCode, 0);
    QVERIFY(built.err.isEmpty());

    ToolResult listed = pack({"list", out});
    QCOMPARE(listed.exitCode, 0);
    // Columns are type, id, language and size. The order is that of a PE resource directory, not
    // of the arguments: named types in alphabetical order, then numeric ones. "wave" is listed as
    // WAVE, and a missing language becomes 1033.
    QCOMPARE(lines(listed.out),
             QStringList({"JPG\t11000\t1033\t" + QString::number(tinyJpeg().size()),
                          "WAVE\t14000\t1033\t8", "WAVE\t14001\t2052\t8", "10\t5\t1033\t0"}));

    // Type names match without regard to case.
    ToolResult extracted = pack({"extract", out, "Wave", "14000"});
    QCOMPARE(extracted.exitCode, 0);
    QCOMPARE(extracted.out, sound);
    QCOMPARE(pack({"extract", out, "JPG", "11000"}).out, tinyJpeg());
    // An empty resource is a success with no output, unlike a missing one, which fails.
    ToolResult empty = pack({"extract", out, "10", "5"});
    QCOMPARE(empty.exitCode, 0);
    QVERIFY(empty.out.isEmpty());

    // Skipping comes this late so the checks above run on machines without icoutils too.
    if (!norvel::test::haveTool("wrestool"))
        QSKIP("wrestool (icoutils) is not installed");
    QCOMPARE(norvel::test::wrestoolList(out).size(), 4);
    // --raw makes wrestool write the resource bytes as they are, so they can be compared with the
    // input.
    ToolResult independent =
        runTool("wrestool", {"-x", "--raw", "--type=WAVE", "--name=14000", out});
    QCOMPARE(independent.out, sound);
}

// args name files that the test creates in its working directory, apart from the nope.* ones,
// which do not exist. says is text that the single error line must contain.
void TestPack::failuresAreOneLineAndNonZero_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("no command") << QStringList() << "usage";
    QTest::newRow("unknown command") << QStringList{"pack", "x"} << "usage";
    QTest::newRow("list: missing file") << QStringList{"list", "nope.dll"} << "nope.dll";
    QTest::newRow("list: not a package") << QStringList{"list", "doc.xml"} << "not a resource";
    QTest::newRow("extract: missing file")
        << QStringList{"extract", "nope.dll", "WAVE", "1"} << "nope.dll";
    QTest::newRow("extract: not a package")
        << QStringList{"extract", "doc.xml", "WAVE", "1"} << "not a resource";
    // good.dll holds one resource, WAVE 14000, so the type exists here and the id does not.
    QTest::newRow("extract: no such resource")
        << QStringList{"extract", "good.dll", "WAVE", "14001"} << "no resource WAVE 14001";
    QTest::newRow("extract: bad id") << QStringList{"extract", "good.dll", "WAVE", "x1"} << "id";
    QTest::newRow("build: bad resource argument")
        << QStringList{"build", "out.dll", "WAVE14000"} << "TYPE:ID";
    // Resource ids are 16 bits wide, so 65535 is the largest.
    QTest::newRow("build: id too large")
        << QStringList{"build", "out.dll", "WAVE:70000=doc.xml"} << "65535";
    QTest::newRow("build: missing input")
        << QStringList{"build", "out.dll", "WAVE:1=nope.wav"} << "nope.wav";
    // --raw lets doc.xml pass as a WAVE, so the duplicate is what fails. The two spellings, WAVE
    // and wave, name the same type.
    QTest::newRow("build: same resource twice")
        << QStringList{"build", "--raw", "out.dll", "WAVE:1=doc.xml", "wave:1=doc.xml"} << "twice";
    QTest::newRow("build: unwritable output")
        << QStringList{"build", "--raw", "no/such/dir/out.dll", "WAVE:1=doc.xml"} << "out.dll";
    QTest::newRow("build: a WAVE that is no RIFF/WAVE")
        << QStringList{"build", "out.dll", "WAVE:14000=doc.xml"} << "doc.xml is not a RIFF/WAVE";
    QTest::newRow("build: a WAVE format the viewer does not play")
        << QStringList{"build", "out.dll", "WAVE:14000=adpcm.wav"} << "adpcm.wav is a WAVE format";
    QTest::newRow("build: a picture that does not decode")
        << QStringList{"build", "out.dll", "JPG:11000=cut.jpg"} << "cut.jpg is not a JPEG";
    QTest::newRow("build: a PNG for a picture")
        << QStringList{"build", "out.dll", "JPG:11000=page.png"} << "page.png is not a JPEG";
    QTest::newRow("hotspots: bad spread") << QStringList{"hotspots", "doc.xml", "two"} << "spread";
    QTest::newRow("hotspots: missing document")
        << QStringList{"hotspots", "nope.xml", "1"} << "cannot open nope.xml";
    // The directory exists, so the message has to differ from that of a missing file.
    QTest::newRow("hotspots: a folder for a document")
        << QStringList{"hotspots", ".", "1"} << "not a regular file";
    QTest::newRow("hotspots: empty document")
        << QStringList{"hotspots", "empty.xml", "1"} << "empty.xml is empty";
    // Spread n is the element P2n-(2n+1), and doc.xml holds P2-3 alone, so its last spread is 1.
    // Both 38 and 2 lie past it.
    QTest::newRow("hotspots: spread beyond the book")
        << QStringList{"hotspots", "doc.xml", "38"} << "no spread 38";
    QTest::newRow("hotspots: spread beyond the document")
        << QStringList{"hotspots", "doc.xml", "2"} << "no spread 2";
    QTest::newRow("hotspots: not well-formed")
        << QStringList{"hotspots", "broken.xml", "1"} << "err xml";
    // The element carries m and 65 generated attributes, 66 in all, against a limit of 64.
    QTest::newRow("hotspots: an element of too many attributes")
        << QStringList{"hotspots", "wide.xml", "1"}
        << "wide.xml: an element of more than 64 attributes, more than the reader takes: err xml";
    QTest::newRow("check: no folder") << QStringList{"check", "nope"} << "nope";
    // text.mp4 is long enough but starts with 'x', where an MP4 starts with 0. The next row is the
    // reverse: short.mp4 starts with 0 but has just 200 bytes.
    QTest::newRow("store-video: not playable")
        << QStringList{"store-video", "text.mp4", "out.dll"} << "playable";
    QTest::newRow("store-video: shorter than the head")
        << QStringList{"store-video", "short.mp4", "out.dll"} << "shorter";
    QTest::newRow("store-video: missing input")
        << QStringList{"store-video", "nope.mp4", "out.dll"} << "nope.mp4";
    // clip.mp4 is all zeros, so it starts like a playable video and there is nothing to restore.
    QTest::newRow("restore-video: not stored")
        << QStringList{"restore-video", "clip.mp4", "out.dll"} << "not a stored";
    // With --pages but no page after it the command has a specific complaint; without --pages it
    // falls back to the usage line.
    QTest::newRow("make: no pages") << QStringList{"make", "out.dll", "--pages"} << "no pages";
    QTest::newRow("make: usage") << QStringList{"make", "out.dll"} << "usage";
}

// Creates each input file for each row, so a row needs nothing but its arguments, and no row sees
// what another left behind.
void TestPack::failuresAreOneLineAndNonZero() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("doc.xml"), "<book><P2-3><i m=\"0\"/></P2-3></book>"));
    QVERIFY(writeFile(dir.filePath("broken.xml"), "<book><P2-3>"));
    QVERIFY(writeFile(dir.filePath("wide.xml"),
                      "<book><P2-3><i m=\"0\"" + manyAttributes(65) + "/></P2-3></book>"));
    QVERIFY(writeFile(dir.filePath("empty.xml"), ""));
    // Keeps the first 40 bytes: the file starts as a JPEG but cannot be decoded.
    QVERIFY(writeFile(dir.filePath("cut.jpg"), tinyJpeg().left(40)));
    QVERIFY(writeFile(dir.filePath("short.mp4"), QByteArray(200, '\0')));
    QVERIFY(writeFile(dir.filePath("clip.mp4"), QByteArray(2000, '\0')));
    QVERIFY(writeFile(dir.filePath("text.mp4"), QByteArray(2000, 'x')));
    QVERIFY(writeFile(dir.filePath("adpcm.wav"), adpcmWave()));
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    QVERIFY(png.save(dir.filePath("page.png")));
    QVERIFY(writePackage(dir.filePath("good.dll"), {{"WAVE", 14000, 1033, raw("x")}}));
    ToolResult r = pack(args, dir.path());
    QVERIFY(r.ran);
    QVERIFY(r.exitCode != 0);
    // Standard output stays empty on failure, so a script that redirects it does not take an error
    // for data.
    QVERIFY(r.out.isEmpty());
    const QStringList err = lines(r.err);
    QCOMPARE(err.size(), 1);
    QVERIFY2(err[0].contains(says), qPrintable(err[0]));
    // A failed build, store, restore or make must not leave an output file behind.
    QVERIFY(!QFile::exists(dir.filePath("out.dll")));
}

// N_1 stands before N_0 in the document, yet the output is in order of index. The TEXT of N_0 is
// given as UTF-8 bytes and must come out as the same characters.
void TestPack::hotspotsAsTheViewerReadsThem() {
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("UserInfo.dll"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><book>"
                      "<P4-5><info m=\"2\"/>"
                      "<N_1 LEFT=\"120\" TOP=\"300\" RIGHT=\"480\" BOTTOM=\"330\" TEXT=\"Bye.\"/>"
                      "<N_0 LEFT=\"120\" TOP=\"260\" RIGHT=\"520\" BOTTOM=\"292\" "
                      "TEXT=\"\xe4\xbd\xa0\xe5\xa5\xbd, Tom!\"/></P4-5></book>"));
    ToolResult r = pack({"hotspots", dir.filePath("UserInfo.dll"), "2"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(lines(r.out), QStringList({QString::fromUtf8("0\t120\t260\t520\t292\t你好, Tom!"),
                                        "1\t120\t300\t480\t330\tBye."}));
    // Spread 1 has no element but lies before the document's last one, P4-5 (spread 2), so it is a
    // spread without hotspots and not an error.
    ToolResult none = pack({"hotspots", dir.filePath("UserInfo.dll"), "1"});
    QCOMPARE(none.exitCode, 0);
    QVERIFY(none.out.isEmpty());
}

// spoil changes a good Book, problem is the first line that check must print, and problems is how
// many it must print in all. An empty problem marks the good folder.
void TestPack::checkReportsEachProblem_data() {
    QTest::addColumn<std::function<void(Book&)>>("spoil");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("problems");
    using F = std::function<void(Book&)>;
    QTest::newRow("good folder") << F([](Book&) {}) << QString() << 0;
    // Picture ids start at 11000 for spread 1, so spread 6 is 11005. The gap ends the book at
    // spread 5 and hides 37 - 6 = 31 pictures. It is reported once, not once for each later
    // spread.
    QTest::newRow("missing picture")
        << F([](Book& b) { b.hasPicture = [](int n) { return n != 6; }; })
        << "spread 6: picture JPG 11005 missing from BK.dll, so the book ends at spread 5 and 31 "
           "later pictures are never shown"
        << 1;
    // No picture follows the gap, so it looks like a shorter book, and the hotspots of spread 37
    // are what gives it away.
    QTest::newRow("the last picture missing")
        << F([](Book& b) { b.hasPicture = [](int n) { return n != 37; }; })
        << "UserInfo.dll: spread 37 has hotspots but no picture in BK.dll (the book ends at "
           "spread 36)"
        << 1;
    // The seven spreads without pictures are joined into one line and count as one problem.
    QTest::newRow("hotspots past the pictures") << F([](Book& b) { b.pictures = 30; })
                                                << "UserInfo.dll: spreads 31 to 37 have hotspots "
                                                   "but no picture in BK.dll (the book ends at "
                                                   "spread 30)"
                                                << 1;
    // Units 0 and 1 exist, so the first missing package is 53.dll and four are reported. A book
    // with no videos at all is accepted, as the 12-spread row further down shows.
    QTest::newRow("some unit videos only")
        << F([](Book& b) { b.videos = 2; }) << "53.dll: video package missing" << 4;
    QTest::newRow("picture that does not decode")
        << F([](Book& b) { b.corruptPicture = "not a picture at all"; })
        << "spread 2: picture JPG 11001 in BK.dll does not decode" << 1;
    // Sound ids start at 14000 for hotspot 0, so hotspot 1 of spread 3 is WAVE 14001 in YP3.dll.
    QTest::newRow("hotspot without its sound")
        << F([](Book& b) { b.hasSound = [](int n, int i) { return !(n == 3 && i == 1); }; })
        << "spread 3: hotspot 1 has no sound WAVE 14001 in YP3.dll" << 1;
    // The right edge is 880 + 40 = 920, past the width of 902. The other hotspots all start at 10,
    // so the two on a spread coincide, which check does not count as a problem.
    QTest::newRow("hotspot outside the canvas")
        << F([](Book& b) { b.left = [](int n, int i) { return n == 9 && i == 0 ? 880 : 10; }; })
        << "spread 9: hotspot 0 rectangle (880, 40)-(920, 70) is empty or not inside 902 x 570"
        << 1;
    // Units count from 0, so unit 2 is the third package, 53.dll.
    QTest::newRow("playable video package") << F([](Book& b) {
        b.videoMarker = [](int unit) {
            return unit == 2 ? norvel::video::kPlayableMarker : norvel::video::kStoredMarker;
        };
    }) << "53.dll: video package is playable, not in the stored state"
                                            << 1;
    // The replacement changes the opening and the closing tag alike, so the document stays
    // well-formed and just the name, which is case-sensitive, is wrong.
    QTest::newRow("no spread element") << F([](Book& b) {
        b.document = [](QByteArray xml) { return xml.replace("P20-21", "p20-21"); };
    }) << "spread 10: no element P20-21 in UserInfo.dll"
                                       << 1;
    // Renamed in every spread, so each of the 37 reports it. The count still says 2, which is how
    // the missing element is noticed.
    QTest::newRow("a hotspot element missing") << F([](Book& b) {
        b.document = [](QByteArray xml) { return xml.replace("<N_1 ", "<N_7 "); };
    }) << "spread 1: P2-3 counts 2 hotspots but has no element N_1"
                                               << 37;
    // A document that cannot be parsed is one problem, not one for each spread.
    QTest::newRow("document not well-formed")
        << F([](Book& b) { b.document = [](QByteArray xml) { return xml.left(xml.size() / 2); }; })
        << "UserInfo.dll: err xml (missing, empty or not well-formed)" << 1;
    QTest::newRow("a hotspot of too many attributes")
        << F([](Book& b) {
               b.document = [](QByteArray xml) {
                   return xml.replace("<N_0 ", "<N_0" + manyAttributes(70) + " ");
               };
           })
        << "UserInfo.dll: err xml (an element of more than 64 attributes, more than the reader "
           "takes)"
        << 1;
    // Deeper than the parser may recurse on a small stack.
    QTest::newRow("deeply nested document") << F([](Book& b) {
        // The nesting is 5000 deep but well-formed, so check must get through it and then report
        // the missing element for each of the 37 spreads.
        b.document = [](QByteArray) {
            return "<book>" + QByteArray("<a>").repeated(5000) + QByteArray("</a>").repeated(5000) +
                   "</book>";
        };
    }) << "spread 1: no element P2-3 in UserInfo.dll"
                                            << 37;
}

// Applies spoil before anything is written, then compares the first line, the number of lines and
// the end of the summary.
void TestPack::checkReportsEachProblem() {
    QFETCH(std::function<void(Book&)>, spoil);
    QFETCH(QString, problem);
    QFETCH(int, problems);
    QTemporaryDir dir;
    const QString folder = dir.filePath("BK");
    QVERIFY(QDir().mkdir(folder));
    Book book;
    spoil(book);
    QVERIFY(writeBook(folder, book));
    ToolResult r = pack({"check", folder});
    QVERIFY(r.ran);
    const QStringList out = lines(r.out);
    QVERIFY(!out.isEmpty());
    // The good folder prints its summary and nothing else: 37 spreads of 2 hotspots make 74.
    if (problem.isEmpty()) {
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(out, QStringList{"37 spreads, 74 hotspots, 6 video packages: 0 problems"});
        return;
    }
    QCOMPARE(r.exitCode, 1);
    // One line for each problem and the summary after them.
    QCOMPARE(out.size(), problems + 1);
    QCOMPARE(out[0], problem);
    // The summary uses the singular for exactly one problem.
    const QString summary = problems == 1 ? ": 1 problem" : QString(": %1 problems").arg(problems);
    QVERIFY2(out.last().endsWith(summary), qPrintable(out.last()));
}

// Hotspots are two per spread, so 12 spreads give 24 and 200 give 400. The one-spread row also
// covers the singular "1 spread".
void TestPack::checkJudgesABookByItsOwnLength_data() {
    QTest::addColumn<int>("spreads");
    QTest::addColumn<int>("videos");
    QTest::addColumn<QString>("summary");
    QTest::newRow("12 spreads without videos")
        << 12 << 0 << "12 spreads, 24 hotspots, 0 video packages: 0 problems";
    QTest::newRow("one spread") << 1 << 6 << "1 spread, 2 hotspots, 6 video packages: 0 problems";
    QTest::newRow("the longest book")
        << 200 << 6 << "200 spreads, 400 hotspots, 6 video packages: 0 problems";
}

void TestPack::checkJudgesABookByItsOwnLength() {
    QFETCH(int, spreads);
    QFETCH(int, videos);
    QFETCH(QString, summary);
    QTemporaryDir dir;
    const QString folder = dir.filePath("BK");
    QVERIFY(QDir().mkdir(folder));
    Book book;
    // Set together, so that pictures and hotspots end at the same spread and the folder is
    // consistent.
    book.spreads = book.pictures = spreads;
    book.videos = videos;
    QVERIFY(writeBook(folder, book));
    ToolResult r = pack({"check", folder});
    QVERIFY(r.ran);
    QCOMPARE(lines(r.out), QStringList{summary});
    QCOMPARE(r.exitCode, 0);
    // Its hotspots are there to the last spread, and none after it.
    const QString document = folder + "/UserInfo.dll";
    // The end of the book comes from the document, not from the default of 37: with 12 spreads, 12
    // is accepted and 13 refused.
    QCOMPARE(pack({"hotspots", document, QString::number(spreads)}).exitCode, 0);
    r = pack({"hotspots", document, QString::number(spreads + 1)});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("no spread " + QByteArray::number(spreads + 1)), r.err.constData());
}

// The space after %1 makes sure the whole command name is matched, not the start of a longer one.
void TestPack::everyCommandHasHelp_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("synopsis");
    for (const char* command :
         {"build", "list", "extract", "hotspots", "check", "make", "store-video", "restore-video"})
        QTest::newRow(command) << QStringList{command, "--help"}
                               << QString("usage: norvel-pack %1 ").arg(command);
    // Help wins even when an output name comes first.
    QTest::newRow("help after other arguments")
        << QStringList{"build", "out.dll", "--help"} << "usage: norvel-pack build ";
    QTest::newRow("the tool") << QStringList{"--help"} << "norvel-pack make OUT/BK --pages";
}

void TestPack::everyCommandHasHelp() {
    QFETCH(QStringList, args);
    QFETCH(QString, synopsis);
    QTemporaryDir dir;
    ToolResult r = pack(args, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    QVERIFY2(QString::fromUtf8(r.out).contains(synopsis), r.out.constData());
    // The working directory starts empty, so this shows that asking for help created nothing,
    // out.dll included.
    QVERIFY(QDir(dir.path()).isEmpty());
}

// The counterpart of the refusals above: without --raw, a WAVE and a JPEG that do play pass the
// checks with no message, and the picture comes back byte for byte.
void TestPack::buildKeepsMaterialThatPlays() {
    QTemporaryDir dir;
    const std::vector<std::uint8_t> sound = norvel::test::markerWav(1234);
    QVERIFY(writeFile(dir.filePath("s.wav"), QByteArray(reinterpret_cast<const char*>(sound.data()),
                                                        static_cast<qsizetype>(sound.size()))));
    QVERIFY(writeFile(dir.filePath("p.jpg"), tinyJpeg()));
    ToolResult built =
        pack({"build", dir.filePath("YP1.dll"), "WAVE:14000=" + dir.filePath("s.wav"),
              "JPG:11000=" + dir.filePath("p.jpg")});
    QCOMPARE(built.exitCode, 0);
    QVERIFY(built.err.isEmpty());
    QCOMPARE(pack({"extract", dir.filePath("YP1.dll"), "JPG", "11000"}).out, tinyJpeg());
}

// The first nine rows must build; the last three must be refused with the given text.
void TestPack::buildTakesEveryWaveTheViewerPlays_data() {
    QTest::addColumn<QString>("encoder"); // ffmpeg's, for a two-second tone
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("cutTo");       // bytes kept of the file; 0: all
    QTest::addColumn<int>("formatTag");   // written over the format's tag; 0: as encoded
    QTest::addColumn<QString>("refusal"); // empty: built
    QTest::newRow("PCM 8-bit") << "pcm_u8" << 22050 << 0 << 0 << QString();
    QTest::newRow("PCM 24-bit") << "pcm_s24le" << 44100 << 0 << 0 << QString();
    QTest::newRow("IEEE float") << "pcm_f32le" << 44100 << 0 << 0 << QString();
    QTest::newRow("A-law") << "pcm_alaw" << 8000 << 0 << 0 << QString();
    QTest::newRow("mu-law") << "pcm_mulaw" << 8000 << 0 << 0 << QString();
    QTest::newRow("IMA ADPCM") << "adpcm_ima_wav" << 22050 << 0 << 0 << QString();
    QTest::newRow("MS ADPCM") << "adpcm_ms" << 22050 << 0 << 0 << QString();
    QTest::newRow("MPEG Layer-3") << "libmp3lame" << 22050 << 0 << 0 << QString();
    QTest::newRow("GSM 6.10") << "libgsm_ms" << 8000 << 0 << 0 << QString();
    // The RIFF header takes 12 bytes and the fmt chunk's own header 8, so byte 30 falls inside the
    // format fields.
    QTest::newRow("A-law cut inside its header")
        << "pcm_alaw" << 8000 << 30 << 0 << "has no format chunk before its samples";
    // The format itself is supported, as the row above shows, but no complete frame is left to
    // decode, so the file is refused like an unknown format.
    QTest::newRow("MPEG Layer-3 cut inside its first frame")
        << "libmp3lame" << 22050 << 120 << 0
        << "is a WAVE format the viewer does not play: MPEG Layer-3 (format 0x0055)";
    // The samples are ordinary 16-bit PCM; just the tag is changed, and the message must describe
    // the format from the remaining fields.
    QTest::newRow("an encoding no decoder knows")
        << "pcm_s16le" << 22050 << 0 << 0x7777
        << "is a WAVE format the viewer does not play: format 0x7777, 16 bits, 1 channel, 22050 Hz";
}

// Encodes a mono tone with ffmpeg, optionally cuts it or changes its tag, then builds a package
// from it.
void TestPack::buildTakesEveryWaveTheViewerPlays() {
    QFETCH(QString, encoder);
    QFETCH(int, rate);
    QFETCH(int, cutTo);
    QFETCH(int, formatTag);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString wav = dir.filePath("tone.wav");
    const ToolResult made =
        runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                           QStringLiteral("sine=frequency=440:sample_rate=%1:duration=2").arg(rate),
                           "-ac", "1", "-c:a", encoder, "-f", "wav", wav});
    // Builds of ffmpeg differ in their encoders (libmp3lame and libgsm are optional), so a missing
    // one skips the row instead of failing it.
    if (!made.ran || made.exitCode != 0)
        QSKIP("ffmpeg has no such encoder here");
    QFile file(wav);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    if (cutTo > 0)
        bytes.truncate(cutTo);
    if (formatTag) {
        const qsizetype fmt = bytes.indexOf("fmt ");
        QVERIFY(fmt > 0);
        // The tag follows the 4-byte chunk name and the 4-byte size, hence offset 8, and is stored
        // low byte first.
        bytes[fmt + 8] = static_cast<char>(formatTag & 0xFF);
        bytes[fmt + 9] = static_cast<char>(formatTag >> 8);
    }
    // Closed before writeFile opens the same path again and truncates it.
    file.close();
    QVERIFY(writeFile(wav, bytes));
    const ToolResult built = pack({"build", dir.filePath("YP1.dll"), "WAVE:14000=" + wav});
    QVERIFY(built.ran);
    if (refusal.isEmpty()) {
        QVERIFY2(built.exitCode == 0, built.err.constData());
        // The file is stored as it is, not converted, so extracting returns the same bytes.
        QCOMPARE(pack({"extract", dir.filePath("YP1.dll"), "WAVE", "14000"}).out, bytes);
        return;
    }
    QCOMPARE(built.exitCode, 1);
    QVERIFY2(built.err.contains(refusal.toUtf8()), built.err.constData());
    QVERIFY(!QFile::exists(dir.filePath("YP1.dll")));
}

// Stores a video, looks at the stored bytes directly, then restores it and compares it with the
// original.
void TestPack::videoStoredAndRestored() {
    QTemporaryDir dir;
    // An MP4 starts with the size of its ftyp box, whose high byte is 0.
    QByteArray clip("\0\0\0\x20"
                    "ftypisom",
                    12);
    // Multiples of 7 modulo 256 run through all byte values before repeating, so neighbouring
    // bytes differ and a shifted or misplaced run would show.
    for (int i = 0; clip.size() < 5000; ++i)
        clip.append(static_cast<char>(i * 7));
    QVERIFY(writeFile(dir.filePath("unit1.mp4"), clip));
    ToolResult stored = pack({"store-video", dir.filePath("unit1.mp4"), dir.filePath("51.dll")});
    QCOMPARE(stored.exitCode, 0);
    QFile package(dir.filePath("51.dll"));
    QVERIFY(package.open(QIODevice::ReadOnly));
    const QByteArray bytes = package.readAll();
    // Storing changes bytes in place and adds no header, so the size stays the same.
    QCOMPARE(bytes.size(), clip.size());
    QCOMPARE(static_cast<std::uint8_t>(bytes[0]), norvel::video::kStoredMarker);
    // Inside the run each byte has kShift subtracted modulo 256; clip[1] is 0, so this also checks
    // the wrap below zero.
    QCOMPARE(static_cast<std::uint8_t>(bytes[1]),
             static_cast<std::uint8_t>(clip[1] - norvel::video::kShift));
    // The run ends at the head: the rest of the file is the video as it was.
    const auto head = static_cast<qsizetype>(1 + norvel::video::kRunLength);
    QCOMPARE(bytes.mid(head), clip.mid(head));
    // Makes sure the run was really changed, which the single byte compared above does not show
    // for the rest of it.
    QVERIFY(bytes.mid(1, head - 1) != clip.mid(1, head - 1));

    QCOMPARE(pack({"restore-video", dir.filePath("51.dll"), dir.filePath("back.mp4")}).exitCode, 0);
    QFile back(dir.filePath("back.mp4"));
    QVERIFY(back.open(QIODevice::ReadOnly));
    // Full equality also covers byte 0, where the marker has to give way to the original 0.
    QCOMPARE(back.readAll(), clip);
    QVERIFY(!QFile::exists(dir.filePath("51.dll.part")));
}

// Starts the tool directly instead of through pack(), because its standard output has to be a real
// terminal here, the slave end of a pseudo-terminal. The test keeps the master end to see what
// arrives.
void TestPack::extractRefusesATerminal() {
    int masterFd = -1;
    int slaveFd = -1;
    QVERIFY(::openpty(&masterFd, &slaveFd, nullptr, nullptr, nullptr) == 0);
    // Owning both descriptors from here on closes them when a later check fails and returns early.
    const norvel::UniqueFd master(masterFd);
    norvel::UniqueFd slave(slaveFd);
    QTemporaryDir dir;
    QVERIFY(writePackage(dir.filePath("p.dll"), {{"WAVE", 14000, 1033, raw("RIFF data")}}));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects standard output alone; the error message goes to the test's own standard error and
    // does not reach the pseudo-terminal.
    posix_spawn_file_actions_adddup2(&actions, slave.get(), STDOUT_FILENO);
    // Named strings, because argv holds pointers into them and they must live until posix_spawn
    // has returned.
    const std::string program = kPack.toStdString();
    const std::string package = dir.filePath("p.dll").toStdString();
    // posix_spawn takes non-const pointers but does not write through them. The list has to end
    // with a null pointer.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("extract"),
                               const_cast<char*>(package.c_str()), const_cast<char*>("WAVE"),
                               const_cast<char*>("14000"),         nullptr};
    pid_t pid = 0;
    QCOMPARE(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Drops the parent's copy of the slave end; once the child exits too, no writer is left on the
    // terminal.
    slave.reset();
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    // Tells a refusal from a crash: a process killed by a signal has no exit code to compare.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
    // Nothing reached the terminal.
    char buffer[64];
    // Non-blocking, so that a read with nothing to deliver returns at once instead of hanging the
    // test.
    const int flags = ::fcntl(master.get(), F_GETFL);
    ::fcntl(master.get(), F_SETFL, flags | O_NONBLOCK);
    // Zero or an error both mean that no byte was written; one byte of the resource would make
    // this positive.
    QVERIFY(::read(master.get(), buffer, sizeof buffer) <= 0);
}

QTEST_MAIN(TestPack)
#include "test_pack.moc"
