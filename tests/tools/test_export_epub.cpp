// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-pack export-epub as a teacher runs it: the book read back from the
// EPUB (package document, pages, overlays, sounds) against the content folder
// it came from, EPUBCheck's verdict, the same bytes twice, and bad input
// refused with its message and nothing half-written.

#include "content/hotspots.h"
#include "logic/book/book.h"
#include "logic/book/hotspot_writer.h"
#include "logic/package/pe_writer.h"
#include "platform/module.h"
#include "tests/platform/external_tools.h"
#include "tests/player/package_fixtures.h"
#include "tests/support/fixture_book.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

using norvel::test::runTool;
using norvel::test::ToolResult;

namespace {

// Runs the norvel-pack binary on content folders made for the tests and on the demo book, then
// reads the EPUB back with small parsers of its own. The archive is loaded into memory, the
// package document leads to pages and overlays, and their paths lead back into the archive. What a
// page should show is worked out separately from the hotspot document, the spread picture and the
// sound resources. One fixture folder is built before the tests and shared by them; tests that
// need another book build it in a temporary directory of their own.
const QString kPack = QStringLiteral(NORVEL_BINARY_DIR "/norvel-pack");
const QString kEpubCheck = QStringLiteral("/usr/share/java/epubcheck.jar");

// Hands the result back unjudged, because some tests expect a refusal. Extra options come after
// the two paths.
ToolResult exportBook(const QString& book, const QString& out, const QStringList& extra = {}) {
    return runTool(kPack, QStringList{"export-epub", book, out} + extra, {}, 120000);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened looks like an empty one, so a test comparing two files has to
    // rule out empty content first.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a ZIP, in order, as libzip reads it.
struct Archive {
    // Kept beside the maps because a QMap sorts by key, while the tests need to know which entry
    // comes first in the file.
    QStringList names;
    QMap<QString, QByteArray> bytes;
    QMap<QString, bool> stored; // kept without compression
};

std::optional<Archive> readArchive(const QString& path) {
    int error = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's directory with its entries and refuse the
    // file where they disagree, so a damaged archive fails here.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return std::nullopt;
    Archive archive;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            break;
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        QByteArray data(static_cast<qsizetype>(st.size), '\0');
        // A short read counts as a failure too, so an entry is listed with its full content or not
        // at all.
        const bool read =
            file && zip_fread(file, data.data(), st.size) == static_cast<zip_int64_t>(st.size);
        if (file)
            zip_fclose(file);
        if (!read)
            break;
        const QString name = QString::fromUtf8(st.name);
        archive.names << name;
        archive.bytes[name] = data;
        archive.stored[name] = st.comp_method == ZIP_CM_STORE;
    }
    zip_close(zip);
    // The loop stops at the first entry it cannot read, which leaves fewer names than entries. A
    // partly readable archive is thus reported as none.
    if (archive.names.size() != count)
        return std::nullopt;
    return archive;
}

// "0:00:01.230" (or "1.23s") in milliseconds.
int clockMs(const QString& value) {
    // Rounded, not cut: a product such as 1.23 * 1000 may come out just under 1230 in floating
    // point and would lose a millisecond.
    if (value.endsWith('s'))
        return static_cast<int>(std::lround(value.chopped(1).toDouble() * 1000));
    const QStringList parts = value.split(':');
    // An attribute that is absent arrives as an empty string, splits into one part and ends here,
    // so -1 also means no clock value given.
    if (parts.size() != 3)
        return -1;
    return static_cast<int>(std::lround(
        (parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toDouble()) * 1000));
}

// A manifest entry. The href is relative to the package document, so callers put "EPUB/" before
// it; the overlay is the id of another item, not a path.
struct PackageItem {
    QString href;
    QString mediaType;
    QString overlay;
    QString properties;
};

// What the package document says.
struct Package {
    QMap<QString, PackageItem> items; // by id
    QStringList spine;                // idrefs
    QStringList spineProperties;
    QMap<QString, QString> meta; // property (refines#property) -> value
    QString title, language, identifier;
};

// Goes through the start elements once. An XML error ends the loop with what was found until then,
// so values after it stay empty.
Package readPackage(const QByteArray& xml) {
    Package p;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == u"item") {
            p.items[a.value("id").toString()] = {
                a.value("href").toString(), a.value("media-type").toString(),
                a.value("media-overlay").toString(), a.value("properties").toString()};
        } else if (r.name() == u"itemref") {
            p.spine << a.value("idref").toString();
            p.spineProperties << a.value("properties").toString();
        } else if (r.name() == u"meta" && a.hasAttribute("property")) {
            // A duration that refines one overlay must not overwrite the one for the whole book.
            // An element refining "#x" with property "media:duration" gets the key
            // "#xmedia:duration", the book's own just "media:duration".
            const QString key = a.value("refines").isEmpty() ? a.value("property").toString()
                                                             : a.value("refines").toString() +
                                                                   a.value("property").toString();
            p.meta[key] = r.readElementText();
        } else if (r.qualifiedName() == u"dc:title") {
            p.title = r.readElementText();
        } else if (r.qualifiedName() == u"dc:language") {
            p.language = r.readElementText();
        } else if (r.qualifiedName() == u"dc:identifier") {
            p.identifier = r.readElementText();
        }
    }
    return p;
}

struct PageElement {
    QString text;
    QRect box;
};

// A page document: its viewport and every positioned element by id.
struct PageDocument {
    QSize viewport;
    QString picture;
    QMap<QString, PageElement> elements;
    bool wellFormed = false;
};

int styleValue(const QString& style, const QString& name) {
    // The name must stand at the start or after a semicolon, so "left" does not match inside
    // "margin-left". No space is allowed before or after the colon. A property that is not found
    // gives -1.
    const QRegularExpression re("(^|;)" + name + ":(-?\\d+)px");
    const auto m = re.match(style);
    return m.hasMatch() ? m.captured(2).toInt() : -1;
}

PageDocument readPage(const QByteArray& xml) {
    PageDocument page;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == u"meta" && a.value("name") == u"viewport") {
            const QString c = a.value("content").toString();
            const QRegularExpression re("width=(\\d+), height=(\\d+)");
            const auto m = re.match(c);
            page.viewport = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        } else if (r.name() == u"img") {
            // Tested before the id, so a picture is not listed among the positioned elements even
            // if it has one.
            page.picture = a.value("src").toString();
        } else if (a.hasAttribute("id")) {
            const QString id = a.value("id").toString();
            const QString style = a.value("style").toString();
            const QRect box(styleValue(style, "left"), styleValue(style, "top"),
                            styleValue(style, "width"), styleValue(style, "height"));
            // Text inside child elements is included, and reading it takes the reader past the end
            // of the element. An id on a nested element is therefore not listed separately.
            page.elements[id] = {r.readElementText(QXmlStreamReader::IncludeChildElements), box};
        }
    }
    // The loop ends both at the end of the document and at an error; only hasError tells the two
    // apart.
    page.wellFormed = !r.hasError();
    return page;
}

struct OverlayClip {
    QString textSrc;
    QString audioSrc;
    int beginMs = 0;
    int endMs = 0;
};

QList<OverlayClip> readOverlay(const QByteArray& xml) {
    QList<OverlayClip> clips;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        // A text element opens a clip and the audio element after it fills in the times. A text
        // without audio stays in the list with times of 0.
        if (r.name() == u"text")
            clips.append({a.value("src").toString(), {}, 0, 0});
        else if (r.name() == u"audio" && !clips.isEmpty()) {
            clips.last().audioSrc = a.value("src").toString();
            clips.last().beginMs = clockMs(a.value("clipBegin").toString());
            clips.last().endMs = clockMs(a.value("clipEnd").toString());
        }
    }
    return clips;
}

// The length of a sound file, as libavformat reads its container.
int soundMs(const QByteArray& bytes, const QString& scratch) {
    QFile f(scratch);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return -1;
    // Closed before libavformat opens the same path, so that buffered bytes have reached the file.
    f.close();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(scratch).constData(), nullptr, nullptr) < 0)
        return -1;
    int ms = -1;
    // libavformat counts this duration in microseconds, so 1230000 becomes 1230 ms. An unknown
    // duration is negative there and leaves the result at -1.
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration > 0)
        ms = static_cast<int>(format->duration / 1000);
    avformat_close_input(&format);
    return ms;
}

// A 16-bit PCM WAVE's length from its format and data chunks.
int waveMs(const std::vector<std::uint8_t>& w) {
    // RIFF numbers are little-endian, the lowest byte first. The top byte is widened before its
    // shift, so that it cannot run into an int's sign bit.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(w[at] | w[at + 1] << 8 | w[at + 2] << 16 |
                                          static_cast<std::uint32_t>(w[at + 3]) << 24);
    };
    std::uint32_t byteRate = 0;
    // The first chunk follows the 12 bytes of the RIFF header. A file of just that header never
    // enters the loop and gives -1, which callers read as no usable sound.
    for (std::size_t at = 12; at + 8 <= w.size();) {
        const std::uint32_t size = u32(at + 4);
        if (std::equal(w.begin() + static_cast<long>(at), w.begin() + static_cast<long>(at) + 4,
                       "fmt "))
            byteRate = u32(at + 16);
        // The data size divided by the byte rate gives the length: 8820 bytes at 44100 bytes a
        // second last 200 ms. Sound data ahead of any format chunk is passed over, because no rate
        // is known yet.
        if (std::equal(w.begin() + static_cast<long>(at), w.begin() + static_cast<long>(at) + 4,
                       "data") &&
            byteRate > 0)
            return static_cast<int>(std::lround(1000.0 * size / byteRate));
        // Chunks are padded to an even length, and the padding is not part of the size: a chunk of
        // 5 bytes takes up 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return -1;
}

// The page a hotspot belongs to and its box in that page's pixels: the page
// holding more of its width, the box cut at the page's edge.
struct Expected {
    int page = 0;
    QRect box;
};

// Scales the rectangle from the 902 x 570 canvas to the picture, then chooses the page. On a 1792
// x 1140 picture the hotspot 400 to 480 reaches from 794.7 to 953.6. It has 101.3 pixels left of
// the middle at 896 and 57.6 right of it, so it goes to the left page with x 795 and width 101.
Expected expectedPlace(const norvel::HotspotRect& r, int spread, QSize picture) {
    const double sx = picture.width() / 902.0;
    const double sy = picture.height() / 570.0;
    const int middle = picture.width() / 2;
    const double l = r.left * sx, rr = r.right * sx;
    const double onLeft = std::max(0.0, std::min(rr, double(middle)) - l);
    const double onRight = std::max(0.0, rr - std::max(l, double(middle)));
    // A hotspot with equal shares on both sides counts as the left page's.
    const bool right = onRight > onLeft;
    const double offset = right ? middle : 0;
    // With an odd width the right half is one pixel wider: 901 splits into 450 and 451.
    const double width = right ? picture.width() - middle : middle;
    // Cuts off what lies beyond the chosen page. The hotspot 440 to 600 starts 21.8 pixels before
    // the right page, so there it begins at 0 and ends at 296.
    const double x0 = std::clamp(l - offset, 0.0, width);
    const double x1 = std::clamp(rr - offset, 0.0, width);
    return {2 * spread + (right ? 1 : 0),
            QRect(int(std::lround(x0)), int(std::lround(r.top * sy)), int(std::lround(x1 - x0)),
                  int(std::lround((r.bottom - r.top) * sy)))};
}

bool near(const QRect& a, const QRect& b) {
    // One pixel of slack on each value, since position and size are rounded separately and another
    // order of rounding may differ by one.
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

// The hotspot document with an element for every spread, those without
// hotspots counting 0, as a made book has.
std::string
everySpreadDocument(const std::map<int, std::vector<norvel::test::FixtureHotspot>>& hotspots) {
    // Indexing the map is what creates the empty entries; without them a spread with no hotspots
    // would have no element in the document.
    std::map<int, std::vector<norvel::WrittenHotspot>> spreads;
    for (int n = 1; n <= norvel::book::kDefaultLastSpread; ++n)
        spreads[n];
    for (const auto& [spread, list] : hotspots)
        for (const auto& h : list)
            spreads[spread].push_back({{h.left, h.top, h.right, h.bottom}, h.text});
    return norvel::writeHotspotDocument(spreads);
}

QString pageId(int page) {
    // Padded to three digits, so page 4 has the id "page-004".
    return QStringLiteral("page-%1").arg(page, 3, 10, QChar('0'));
}

// The fixture: every spread a 1792 x 1140 picture (both halves cut on block
// boundaries); spread 1 with texts that need escaping and a hotspot across
// the middle, sounds of three lengths and one that is no sound, spread 2
// silent (no audio package), spread 3 with Chinese text and a sound missing
// from its package; Unit One's video as a stored package, Unit Two's a
// package of no video, the other four missing.
struct FixtureTruth {
    // What the tests need to know about the built folder: its path, and the very bytes of the
    // video put into it, for comparison with the exported one.
    QString folder;
    QByteArray unitOneMp4;
};

// Builds the plain book first and then replaces or adds single packages in its folder, so the
// special cases have to be written after buildFixtureBook.
bool buildFixture(const QString& dir, FixtureTruth& truth) {
    norvel::test::FixtureBook book;
    book.pictureWidth = 1792;
    book.pictureHeight = 1140;
    book.hotspots[1] = {{40, 30, 300, 70, "Tom & Lily say \"hello\" <loudly>."},
                        {400, 100, 480, 140, "Across the middle, mostly left."},
                        {440, 200, 600, 240, "Across the middle, mostly right."},
                        {500, 500, 880, 560, "Bottom right."}};
    book.hotspots[2] = {{60, 60, 200, 90, "No sound here."}};
    book.hotspots[3] = {{100, 100, 400, 140, "你好，同学们！"}, {600, 300, 700, 340, "Bye!"}};
    book.missingAudio = {2};
    // Given as a raw document so that the spreads without hotspots have an element as well.
    book.rawDocument = everySpreadDocument(book.hotspots);
    if (!norvel::test::buildFixtureBook(dir, book))
        return false;
    truth.folder = dir + "/BK";
    // Spread 1's last sound is no sound at all; spread 3 has only its first.
    std::vector<norvel::pe::ResourceInput> spreadOne;
    // The three sounds differ in length, so a clip attached to the wrong hotspot does not pass the
    // check on its length.
    for (int i = 0; i < 3; ++i)
        spreadOne.push_back(
            {"WAVE", norvel::book::sentenceSoundId(i), 1033,
             norvel::test::markerWav(norvel::test::sentenceMarker(1, i), 300 + 170 * i)});
    // A header with no chunks behind it: waveMs gives -1 for it, and the export is expected to
    // leave this clip out.
    spreadOne.push_back({"WAVE",
                         norvel::book::sentenceSoundId(3),
                         1033,
                         {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}});
    if (!norvel::test::writeBytes(truth.folder + "/YP1.dll",
                                  norvel::pe::buildResourceDll(spreadOne)) ||
        !norvel::test::writeAudioPackage(truth.folder + "/YP3.dll", 3, 1))
        return false;
    const QString mp4 = dir + "/unit1.mp4";
    if (!norvel::test::makeTestVideo(mp4, 2, 320, 240))
        return false;
    truth.unitOneMp4 = readAll(mp4);
    // The second package is stored in the same way as the first but holds 4096 equal bytes instead
    // of a video, so the fault lies in the content alone.
    return norvel::test::writeFile(truth.folder + "/51.dll",
                                   norvel::test::storedFrom(truth.unitOneMp4)) &&
           norvel::test::writeFile(truth.folder + "/52.dll",
                                   norvel::test::storedFrom(QByteArray(4096, 'v')));
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// fills the table of rows first, and the slot it is named after then runs once a row.
class TestExportEpub : public QObject {
    Q_OBJECT

private:
    // Holds the shared fixture and the exported books. The tests write to different file names
    // here, because the exporter refuses an existing file unless it is given --force.
    QTemporaryDir m_dir;
    FixtureTruth m_fixture;

    // The rows of a test run on the fixture and on the demo book.
    static void bothBooks() {
        QTest::addColumn<QString>("row");
        QTest::newRow("fixture") << "fixture";
        QTest::newRow("demo book") << "demo";
    }

    // Looked up when the test runs and not stored in the row, so the data function does not depend
    // on the fixture's path.
    QString bookOf(const QString& row) const {
        return row == "fixture" ? m_fixture.folder : QStringLiteral(NORVEL_DEMO_FOLDER);
    }

private slots:
    // Runs before the other slots; if it fails, Qt Test skips them, so they may rely on the
    // fixture being there.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(buildFixture(m_dir.path() + "/fixture", m_fixture));
    }

    void readsBack_data() { bothBooks(); }

    // Every hotspot's text, place and sound read back from the package, the
    // pages and the overlays, against the content folder it came from.
    void readsBack() {
        QFETCH(QString, row);
        const QString folder = bookOf(row);
        const QString out = m_dir.path() + "/" + row + "-readback.epub";
        const ToolResult run = exportBook(folder, out);
        QVERIFY2(run.ran && run.exitCode == 0, run.err.constData());
        const auto archive = readArchive(out);
        QVERIFY(archive);
        // The mimetype entry has to come first and uncompressed, so that a reader can recognise an
        // EPUB from the file's first bytes without unpacking anything.
        QCOMPARE(archive->names.first(), QStringLiteral("mimetype"));
        QVERIFY(archive->stored["mimetype"]);
        QCOMPARE(archive->bytes["mimetype"], QByteArray("application/epub+zip"));
        const Package package = readPackage(archive->bytes["EPUB/package.opf"]);
        QCOMPARE(package.meta["rendition:layout"], QStringLiteral("pre-paginated"));
        QCOMPARE(package.language, QStringLiteral("en"));
        QVERIFY(package.identifier.startsWith("urn:uuid:"));
        QCOMPARE(package.meta["media:active-class"], QStringLiteral("-epub-media-overlay-active"));
        QVERIFY(archive->bytes["EPUB/style.css"].contains(".-epub-media-overlay-active"));
        // Without --cover the picture of page 3 is the cover; the options test moves it to another
        // page.
        QCOMPARE(package.items["picture-003"].properties, QStringLiteral("cover-image"));

        // Pages 2 to 75 in order in the spine, left and right as in the book.
        QStringList pageSpine;
        // Video pages have ids such as "video-page-1" and do not start with "page-", so they are
        // passed over here.
        for (int i = 0; i < package.spine.size(); ++i)
            if (package.spine[i].startsWith("page-")) {
                pageSpine << package.spine[i];
                // Drops the five characters of "page-": "page-012" gives 12, an even number and so
                // a left page.
                const int number = package.spine[i].mid(5).toInt();
                QCOMPARE(package.spineProperties[i], number % 2 == 0
                                                         ? QStringLiteral("page-spread-left")
                                                         : QStringLiteral("page-spread-right"));
            }
        // 75 - 2 + 1 = 74 pages. The count is checked before the loop below uses fixed indices
        // into the list.
        QCOMPARE(pageSpine.size(), 74);
        for (int page = 2; page <= 75; ++page)
            QCOMPARE(pageSpine[page - 2], pageId(page));

        // Adds up the overlays of the whole book, to be compared at the end with the one duration
        // given for the book.
        int totalMs = 0;
        const std::string document = (folder + "/UserInfo.dll").toStdString();
        const QString scratch = m_dir.path() + "/" + row + "-sound.m4a";
        for (int spread = 1; spread <= norvel::book::kDefaultLastSpread; ++spread) {
            std::vector<norvel::HotspotRect> rects;
            std::vector<std::string> texts;
            // Fills two lists in step: rects[i] and texts[i] are the same hotspot, and i is also
            // the number in its element id and its sound.
            QCOMPARE(norvel::readHotspots(document, spread, rects, texts),
                     norvel::HotspotLoad::Read);
            const auto picture =
                norvel::test::runTool(kPack, {"extract", folder + "/BK.dll", "JPG",
                                              QString::number(norvel::book::pictureId(spread))});
            const QImage spreadImage = QImage::fromData(picture.out);
            QVERIFY(!spreadImage.isNull());
            // Empty for a spread without an audio package, such as spread 2 of the fixture; its
            // hotspots are then expected to have no clips.
            const auto audio = norvel::loadModule(
                (folder + QStringLiteral("/YP%1.dll").arg(spread)).toStdString());

            QMap<int, PageDocument> pages;
            QMap<int, QList<OverlayClip>> overlays;
            for (int page : {2 * spread, 2 * spread + 1}) {
                const PackageItem item = package.items[pageId(page)];
                // A page missing from the manifest gives an empty href and so an empty document,
                // which is not well-formed and fails at the next check.
                pages[page] = readPage(archive->bytes["EPUB/" + item.href]);
                QVERIFY(pages[page].wellFormed);
                // The page is its half of the spread picture at its own size.
                const QSize half(page % 2 == 0 ? spreadImage.width() / 2
                                               : spreadImage.width() - spreadImage.width() / 2,
                                 spreadImage.height());
                QCOMPARE(pages[page].viewport, half);
                // The picture's path is relative to the page's folder: dropping the three
                // characters "../" leaves the path below "EPUB/".
                const QImage pageImage =
                    QImage::fromData(archive->bytes["EPUB/" + pages[page].picture.mid(3)]);
                QCOMPARE(pageImage.size(), half);
                const int x0 = page % 2 == 0 ? 0 : spreadImage.width() / 2;
                // Two points in different parts of the page, compared with the same places in the
                // spread; x0 shifts a right page's point past the middle. The tolerance leaves
                // room for pictures that had to be encoded again.
                for (const QPoint p : {QPoint(half.width() / 4, half.height() / 3),
                                       QPoint(3 * half.width() / 4, 2 * half.height() / 3)}) {
                    const QColor a = pageImage.pixelColor(p);
                    const QColor b = spreadImage.pixelColor(p + QPoint(x0, 0));
                    QVERIFY2(
                        norvel::test::colourNear(a, b, 16),
                        qPrintable(
                            QStringLiteral("page %1 at %2,%3").arg(page).arg(p.x()).arg(p.y())));
                }
                // Cut on a block boundary the page is the stored JPEG's own
                // blocks: away from its right edge it decodes to the very
                // pixels of the spread.
                if (x0 % 16 == 0) {
                    // Both in a format of four bytes a pixel, so rows can be compared as memory.
                    // For the fixture's right pages x0 is 896, or 56 blocks of 16, and the
                    // comparison starts 3584 bytes into the spread's row.
                    const QImage a = pageImage.convertToFormat(QImage::Format_RGB32);
                    const QImage b = spreadImage.convertToFormat(QImage::Format_RGB32);
                    const int inner = std::max(0, half.width() - 16);
                    for (int y = 0; y < half.height(); ++y)
                        QVERIFY2(std::memcmp(a.constScanLine(y), b.constScanLine(y) + 4 * x0,
                                             4 * static_cast<std::size_t>(inner)) == 0,
                                 qPrintable(
                                     QStringLiteral("page %1 row %2 re-encoded").arg(page).arg(y)));
                }
                // A page with no sounding hotspot has no overlay, and the clip checks further down
                // then find an empty list for it.
                if (!item.overlay.isEmpty()) {
                    const PackageItem smil = package.items[item.overlay];
                    QCOMPARE(smil.mediaType, QStringLiteral("application/smil+xml"));
                    overlays[page] = readOverlay(archive->bytes["EPUB/" + smil.href]);
                    // The key is put together the way readPackage does it, from the refines value
                    // and the property.
                    const int overlayMs =
                        clockMs(package.meta["#" + item.overlay + "media:duration"]);
                    QVERIFY(overlayMs > 0);
                    totalMs += overlayMs;
                    QVERIFY(!overlays[page].isEmpty());
                    // The last clip has to end just where the overlay's stated duration ends, so
                    // no time is left over behind it.
                    QCOMPARE(overlays[page].last().endMs, overlayMs);
                    // The page's sound file is as long as its overlay says.
                    const QString sound = overlays[page].first().audioSrc.mid(3);
                    QCOMPARE(package.items["sound-" + pageId(page).mid(5)].mediaType,
                             QStringLiteral("audio/mp4"));
                    const int fileMs = soundMs(archive->bytes["EPUB/" + sound], scratch);
                    // The container's length may be off by up to 30 ms either way; the times
                    // inside the overlay have to agree exactly.
                    QVERIFY2(std::abs(fileMs - overlayMs) <= 30,
                             qPrintable(QStringLiteral("page %1: file %2 ms, overlay %3 ms")
                                            .arg(page)
                                            .arg(fileMs)
                                            .arg(overlayMs)));
                }
            }
            // One list for each page of the spread, indexed by the page number's remainder: 0 for
            // the left page, 1 for the right.
            QList<int> orderInOverlay[2];
            for (std::size_t i = 0; i < rects.size(); ++i) {
                // Numbered through the whole spread, not within a page: if hotspot 0 is on the
                // left page, the right page's first element may be h1.
                const QString id = QStringLiteral("h%1").arg(i);
                const Expected want = expectedPlace(rects[i], spread, spreadImage.size());
                const PageDocument& page = pages[want.page];
                // Checked before the element is read, because a missing key would give an empty
                // element and a misleading message about its text.
                QVERIFY2(page.elements.contains(id),
                         qPrintable(QStringLiteral("spread %1 hotspot %2 not on page %3")
                                        .arg(spread)
                                        .arg(i)
                                        .arg(want.page)));
                QCOMPARE(page.elements[id].text, QString::fromStdString(texts[i]));
                QVERIFY2(near(page.elements[id].box, want.box),
                         qPrintable(QStringLiteral("spread %1 hotspot %2").arg(spread).arg(i)));
                const auto wave =
                    audio
                        ? norvel::findResource(audio, "WAVE", norvel::book::sentenceSoundId(int(i)))
                        : std::nullopt;
                const QList<OverlayClip>& clips = overlays[want.page];
                const auto clip =
                    std::find_if(clips.begin(), clips.end(), [&](const OverlayClip& c) {
                        return c.textSrc.endsWith("#" + id);
                    });
                // A hotspot without a usable sound must not have a clip at all, rather than one of
                // no length. Its text and place have been checked above.
                if (!wave || waveMs(*wave) < 0) {
                    QVERIFY(clip == clips.end());
                    continue;
                }
                QVERIFY2(
                    clip != clips.end(),
                    qPrintable(
                        QStringLiteral("spread %1 hotspot %2 has no clip").arg(spread).arg(i)));
                const int want10 = waveMs(*wave);
                QVERIFY2(std::abs((clip->endMs - clip->beginMs) - want10) <= 10,
                         qPrintable(QStringLiteral("spread %1 hotspot %2: clip %3 ms, sound %4 ms")
                                        .arg(spread)
                                        .arg(i)
                                        .arg(clip->endMs - clip->beginMs)
                                        .arg(want10)));
                // Notes the clip's position in its overlay. Hotspots are visited in the document's
                // order, so the list must read 0, 1, 2 and so on; two clips swapped would give 1,
                // 0.
                orderInOverlay[want.page % 2] << int(clip - clips.begin());
            }
            norvel::freeModule(audio);
            // One par per sounding hotspot, in the document's order.
            for (const QList<int>& order : orderInOverlay)
                for (int k = 0; k < order.size(); ++k)
                    QCOMPARE(order[k], k);
        }
        QVERIFY(totalMs > 0);
        // Compared to the millisecond: the book's duration is the sum of its overlays, with no
        // slack for rounding.
        QCOMPARE(clockMs(package.meta["media:duration"]), totalMs);
    }

    // The units in the table of contents, each unit's video on a page of its
    // own after the unit's last page, with a poster; missing packages said.
    void videos() {
        const QString out = m_dir.path() + "/videos.epub";
        const ToolResult run = exportBook(m_fixture.folder, out);
        QVERIFY2(run.ran && run.exitCode == 0, run.err.constData());
        // The export still succeeds: a unit's video that is missing or unusable is reported and
        // left out, and the rest of the book is written.
        QVERIFY2(run.err.contains("52.dll: not an MP4 file: unit 2's video is left out"),
                 run.err.constData());
        for (const char* missing : {"53.dll", "54.dll", "55.dll", "56.dll"})
            QVERIFY2(run.err.contains(QByteArray(missing) + ": video package missing"),
                     run.err.constData());
        const auto archive = readArchive(out);
        QVERIFY(archive);
        // The video has to arrive byte for byte, neither encoded nor packed anew.
        QCOMPARE(archive->bytes["EPUB/videos/unit-1.mp4"], m_fixture.unitOneMp4);
        QVERIFY(!archive->bytes.contains("EPUB/videos/unit-2.mp4"));
        const QImage poster = QImage::fromData(archive->bytes["EPUB/images/unit-1-poster.jpg"]);
        QCOMPARE(poster.size(), QSize(320, 240));
        const Package package = readPackage(archive->bytes["EPUB/package.opf"]);
        QCOMPARE(package.items["video-1"].mediaType, QStringLiteral("video/mp4"));
        // Unit One runs from spread 2 to spread 7 (pages 4 to 15).
        const int at = package.spine.indexOf("video-page-1");
        // Also covers the case of -1 for not found, and makes sure there is an entry before it to
        // look at.
        QVERIFY(at > 0);
        QCOMPARE(package.spine[at - 1], pageId(15));
        QCOMPARE(package.spine[at + 1], pageId(16));
        QCOMPARE(package.spineProperties[at], QStringLiteral("rendition:page-spread-center"));
        const QByteArray nav = archive->bytes["EPUB/nav.xhtml"];
        QVERIFY(nav.contains("epub:type=\"page-list\""));
        QVERIFY(nav.contains("<a href=\"pages/page-004.xhtml\">Unit 1</a>"));
        // The fixture's hotspots name no units, so these are the default starts: page 64 is the
        // left page of spread 32.
        QVERIFY(nav.contains("<a href=\"pages/page-064.xhtml\">Unit 6</a>"));
        QVERIFY(nav.contains("pages/unit-1-video.xhtml"));

        const QString plain = m_dir.path() + "/no-videos.epub";
        const ToolResult without = exportBook(m_fixture.folder, plain, {"--no-videos"});
        QVERIFY2(without.ran && without.exitCode == 0, without.err.constData());
        // Without videos nothing may be said about them either, not even about the missing
        // packages.
        QVERIFY(!without.err.contains("video"));
        const auto noVideos = readArchive(plain);
        QVERIFY(noVideos);
        QVERIFY(std::none_of(noVideos->names.begin(), noVideos->names.end(),
                             [](const QString& n) { return n.contains("video"); }));
    }

    // Units the book names ("Unit 2", "UNIT Three: ...") start where it names
    // them, and each unit's video follows the unit's last page.
    void unitsFromTheBook() {
        QTemporaryDir dir;
        norvel::test::FixtureBook book;
        // Covers the ways a heading may be written: number or word, different case, with a full
        // stop, a colon or more text behind it.
        const std::map<int, std::string> named = {
            {3, "Unit One"}, {5, "Unit 2 Hello"}, {9, "UNIT Three: Colours"},
            {12, "unit 4"},  {20, "Unit Five."},  {30, "Unit 6"}};
        // The heading is the second hotspot of its spread, so looking at the first one alone would
        // not find it.
        for (const auto& [spread, text] : named)
            book.hotspots[spread] = {{20, 20, 200, 60, "Look!"}, {20, 100, 300, 140, text}};
        book.rawDocument = everySpreadDocument(book.hotspots);
        QVERIFY(norvel::test::buildFixtureBook(dir.path(), book));
        const QString mp4 = dir.path() + "/unit.mp4";
        QVERIFY(norvel::test::makeTestVideo(mp4, 1, 160, 120));
        QVERIFY(norvel::test::writeFile(dir.path() + "/BK/51.dll",
                                        norvel::test::storedFrom(readAll(mp4))));
        const QString out = dir.path() + "/book.epub";
        const ToolResult run = exportBook(dir.path() + "/BK", out);
        QVERIFY2(run.ran && run.exitCode == 0, run.err.constData());
        const auto archive = readArchive(out);
        QVERIFY(archive);
        const QByteArray nav = archive->bytes["EPUB/nav.xhtml"];
        int unit = 0;
        // Pairs the spreads with unit numbers counted up from 1: spread 3 is page 6, so the first
        // link goes to page-006 and reads "Unit 1", whatever follows in the heading.
        for (const int spread : {3, 5, 9, 12, 20, 30})
            QVERIFY2(nav.contains(QStringLiteral("<a href=\"pages/page-%1.xhtml\">Unit %2</a>")
                                      .arg(2 * spread, 3, 10, QChar('0'))
                                      .arg(++unit)
                                      .toUtf8()),
                     nav.constData());
        const Package package = readPackage(archive->bytes["EPUB/package.opf"]);
        const int at = package.spine.indexOf("video-page-1");
        QVERIFY(at > 0);
        // Unit 2 starts on spread 5, which is page 10, so the first unit ends with page 9 and its
        // video comes right after it.
        QCOMPARE(package.spine[at - 1], pageId(9));
    }

    // The options reach the package document.
    void options() {
        const QString out = m_dir.path() + "/options.epub";
        // The title and the author contain characters that XML reserves, so an option copied into
        // the document without escaping would be caught.
        const ToolResult run =
            exportBook(m_fixture.folder, out,
                       {"--title", "Mivora & Friends", "--author", "Class 3 <B>", "--lang", "en-GB",
                        "--cover", "10", "--modified", "2026-09-01T08:00:00Z"});
        QVERIFY2(run.ran && run.exitCode == 0, run.err.constData());
        const auto archive = readArchive(out);
        QVERIFY(archive);
        const QByteArray opf = archive->bytes["EPUB/package.opf"];
        const Package package = readPackage(opf);
        QCOMPARE(package.title, QStringLiteral("Mivora & Friends"));
        // Looked up in the raw bytes, because the parser would give back the text with its escapes
        // already resolved.
        QVERIFY(opf.contains("<dc:creator>Class 3 &lt;B&gt;</dc:creator>"));
        QCOMPARE(package.language, QStringLiteral("en-GB"));
        QCOMPARE(package.meta["dcterms:modified"], QStringLiteral("2026-09-01T08:00:00Z"));
        QCOMPARE(package.items["picture-010"].properties, QStringLiteral("cover-image"));
        // The mark has to move, not be doubled: the default cover loses it when another page is
        // chosen.
        QVERIFY(package.items["picture-003"].properties.isEmpty());
    }

    void epubCheckFindsNothing_data() { bothBooks(); }

    // EPUBCheck reports no error and no warning.
    void epubCheckFindsNothing() {
        QFETCH(QString, row);
        // A missing checker fails the test instead of skipping it, so a machine without it cannot
        // pass unnoticed.
        QVERIFY2(QFileInfo::exists(kEpubCheck), "EPUBCheck is missing: scripts/setup installs it");
        const QString out = m_dir.path() + "/" + row + "-check.epub";
        const ToolResult run = exportBook(bookOf(row), out);
        QVERIFY2(run.ran && run.exitCode == 0, run.err.constData());
        const ToolResult check = runTool("java", {"-jar", kEpubCheck, out}, {}, 240000);
        QVERIFY2(check.ran && check.exitCode == 0, (check.out + check.err).constData());
        // The exit code alone does not speak for warnings, so the closing line of the report is
        // checked as well.
        QVERIFY2(check.out.contains("No errors or warnings detected"),
                 (check.out + check.err).constData());
    }

    void sameBytesTwice_data() { bothBooks(); }

    // Exporting again, in another time zone, gives the same bytes.
    void sameBytesTwice() {
        QFETCH(QString, row);
        const QString first = m_dir.path() + "/" + row + "-first.epub";
        const QString second = m_dir.path() + "/" + row + "-second.epub";
        QCOMPARE(exportBook(bookOf(row), first).exitCode, 0);
        // ZIP entries carry local times, so a time taken from the clock or turned into local time
        // would change the bytes. The zone is set around the second export only and unset before
        // the next check can leave the function.
        qputenv("TZ", "Pacific/Kiritimati");
        const ToolResult again = exportBook(bookOf(row), second);
        qunsetenv("TZ");
        QCOMPARE(again.exitCode, 0);
        const QByteArray a = readAll(first);
        // Two files that could not be read would both be empty and compare equal.
        QVERIFY(!a.isEmpty());
        QVERIFY(a == readAll(second));
    }

    // The first column names the damage done to the book, the second holds options for the tool
    // and the third a part of the expected message. Rows with no damage use a good book and a bad
    // option.
    void refusesBadInput_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("no content folder") << "no folder" << QStringList() << "no content folder";
        QTest::newRow("no page package") << "no BK.dll" << QStringList() << "BK.dll: missing";
        QTest::newRow("a picture missing")
            << "36 pictures" << QStringList()
            << "UserInfo.dll: spread 37 has hotspots but no picture in BK.dll";
        QTest::newRow("a picture that does not decode")
            << "broken picture" << QStringList()
            << "spread 1: picture JPG 11000 in BK.dll does not decode";
        QTest::newRow("hotspot document unreadable")
            << "broken document" << QStringList() << "UserInfo.dll: err xml";
        // Spread n holds the pages 2n and 2n + 1, so spread 5 has the element P10-11.
        QTest::newRow("a spread the document lacks")
            << "no spread element" << QStringList()
            << "spread 5: no element P10-11 in UserInfo.dll";
        QTest::newRow("more hotspots counted than there are")
            << "count too high" << QStringList() << "spread 1: P2-3 counts 2 hotspots but has 1";
        // The canvas is 902 wide, so a right edge at 950 lies outside it.
        QTest::newRow("hotspot off the canvas")
            << "off canvas" << QStringList() << "spread 1: hotspot 0 rectangle (800, 10)-(950, 40)";
        QTest::newRow("a date of another form")
            << "" << QStringList{"--modified", "2026-09-01 08:00"} << "CCYY-MM-DDThh:mm:ssZ";
        QTest::newRow("a language that is no tag")
            << "" << QStringList{"--lang", "en\"><x"} << "is not a language tag";
        // The book's pages run from 2 to 75, so 76 is the first number past the end.
        QTest::newRow("a cover page the book lacks")
            << "" << QStringList{"--cover", "76"} << "no page 76 for the cover";
        QTest::newRow("an unknown option")
            << "" << QStringList{"--colour"} << "unknown option --colour";
    }

    // A book that does not check is not exported: the reason on standard
    // error, exit code 1 or 2, no file left behind.
    void refusesBadInput() {
        QFETCH(QString, spoil);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        // A directory for this row alone, so that the listing at the end shows what this one
        // export left behind.
        QTemporaryDir dir;
        norvel::test::FixtureBook book;
        book.hotspots[1] = {{10, 10, 100, 40, "Hello."}};
        if (spoil == "36 pictures") {
            // The book ends at spread 36, yet spread 37 has a sentence to show.
            book.pictureSpreads = 36;
            book.hotspots[37] = {{100, 100, 300, 130, "Past the end."}};
        }
        if (spoil == "no BK.dll")
            book.writePagePackage = false;
        if (spoil == "off canvas")
            book.hotspots[1] = {{800, 10, 950, 40, "Too far right."}};
        // Written after the hotspots were changed above and before the text is damaged below; in
        // another order the damage would be missing or overwritten.
        book.rawDocument = everySpreadDocument(book.hotspots);
        if (spoil == "broken document")
            book.rawDocument = "<book><P2-3>";
        // Start and end tag are renamed together, so the document stays well-formed and only the
        // spread's element is missing.
        if (spoil == "no spread element") {
            std::string& xml = *book.rawDocument;
            xml.replace(xml.find("<P10-11>"), 8, "<Q10-11>");
            xml.replace(xml.find("</P10-11>"), 9, "</Q10-11>");
        }
        if (spoil == "count too high")
            book.rawDocument->replace(book.rawDocument->find("<info m=\"1\"/>"), 14,
                                      "<info m=\"2\"/>");
        QVERIFY(norvel::test::buildFixtureBook(dir.path(), book));
        // Replaces the finished package, so this has to come after the book is built.
        if (spoil == "broken picture") {
            std::vector<norvel::pe::ResourceInput> pictures{
                {"JPG", 11000, 1033, {0xFF, 0xD8, 0xFF, 0xE0, 1, 2}}};
            // The other spreads get good pictures, so that spread 1 is the one the message has to
            // name.
            for (int n = 2; n <= norvel::book::kDefaultLastSpread; ++n)
                pictures.push_back(
                    {"JPG", norvel::book::pictureId(n), 1033, norvel::test::solidJpeg(Qt::white)});
            QVERIFY(norvel::test::writeBytes(dir.path() + "/BK/BK.dll",
                                             norvel::pe::buildResourceDll(pictures)));
        }
        const QString folder = spoil == "no folder" ? dir.path() + "/nothing" : dir.path() + "/BK";
        const QString out = dir.path() + "/out.epub";
        const ToolResult run = exportBook(folder, out, extra);
        QVERIFY(run.ran);
        QVERIFY2(run.exitCode == 1 || run.exitCode == 2, run.err.constData());
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(!QFileInfo::exists(out));
        // The book itself lies in a folder and is not listed. A partly written file under another
        // name would appear here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void picturesOfEveryKind_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<bool>("progressive");
        // A PNG stored under the resource type JPG: the format has to be told from the content,
        // not from the type.
        QTest::newRow("PNG") << "PNG" << QSize(902, 570) << false << false;
        // An odd width cannot be halved evenly: the left page gets 450 pixels and the right one
        // 451.
        QTest::newRow("JPEG of an odd width") << "JPG" << QSize(901, 570) << false << false;
        QTest::newRow("grey JPEG") << "JPG" << QSize(1600, 1000) << true << false;
        QTest::newRow("progressive JPEG") << "JPG" << QSize(1792, 1140) << false << true;
    }

    // Whatever picture the viewer shows for a spread, the pages are its
    // halves at their own sizes.
    void picturesOfEveryKind() {
        QFETCH(QString, format);
        QFETCH(QSize, size);
        QFETCH(bool, grey);
        QFETCH(bool, progressive);
        // The left half is red and the right half blue, with the border at the integer half of the
        // width, where the pages should be cut.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                picture.setPixelColor(x, y, QColor(40, 40, 200));
        if (grey)
            picture = picture.convertToFormat(QImage::Format_Grayscale8);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format.toLatin1());
        writer.setQuality(95);
        writer.setProgressiveScanWrite(progressive);
        QVERIFY(writer.write(picture));

        QTemporaryDir dir;
        norvel::test::FixtureBook book;
        // No hotspots at all, but an element for each spread, so the document is complete and the
        // picture is what is being tested.
        book.rawDocument = everySpreadDocument({});
        QVERIFY(norvel::test::buildFixtureBook(dir.path(), book));
        // Spread 1 gets the picture under test and the spreads after it plain white ones.
        std::vector<norvel::pe::ResourceInput> pictures{
            {"JPG", 11000, 1033, std::vector<std::uint8_t>(bytes.begin(), bytes.end())}};
        for (int n = 2; n <= norvel::book::kDefaultLastSpread; ++n)
            pictures.push_back(
                {"JPG", norvel::book::pictureId(n), 1033, norvel::test::solidJpeg(Qt::white)});
        QVERIFY(norvel::test::writeBytes(dir.path() + "/BK/BK.dll",
                                         norvel::pe::buildResourceDll(pictures)));
        const QString out = dir.path() + "/book.epub";
        const ToolResult run = exportBook(dir.path() + "/BK", out, {"--no-videos"});
        QVERIFY2(run.ran && run.exitCode == 0, run.err.constData());
        const auto archive = readArchive(out);
        QVERIFY(archive);
        // The pages are expected as JPEG files under fixed names, whatever format the spread's
        // picture had.
        const QImage left = QImage::fromData(archive->bytes["EPUB/images/page-002.jpg"]);
        const QImage right = QImage::fromData(archive->bytes["EPUB/images/page-003.jpg"]);
        QCOMPARE(left.size(), QSize(size.width() / 2, size.height()));
        QCOMPARE(right.size(), QSize(size.width() - size.width() / 2, size.height()));
        // In grey the two colours become 95 and 65 by qGray's weights, so the halves can still be
        // told apart.
        const QColor red = grey ? QColor(qGray(200, 40, 40), qGray(200, 40, 40), qGray(200, 40, 40))
                                : QColor(200, 40, 40);
        const QColor blue = grey
                                ? QColor(qGray(40, 40, 200), qGray(40, 40, 200), qGray(40, 40, 200))
                                : QColor(40, 40, 200);
        // Sampled near two opposite corners but a little inside, as JPEG blurs colours close to an
        // edge; columns from the wrong half would show there.
        for (const QPoint p : {QPoint(2, 2), QPoint(left.width() - 3, left.height() - 3)})
            QVERIFY(norvel::test::colourNear(left.pixelColor(p), red, 16));
        for (const QPoint p : {QPoint(2, 2), QPoint(right.width() - 3, right.height() - 3)})
            QVERIFY(norvel::test::colourNear(right.pixelColor(p), blue, 16));
        QCOMPARE(readPage(archive->bytes["EPUB/pages/page-003.xhtml"]).viewport, right.size());
    }

    // A hotspot without a sound is exported without a clip, and said.
    void silentHotspotSaid() {
        const QString out = m_dir.path() + "/silent.epub";
        const ToolResult run = exportBook(m_fixture.folder, out, {"--no-videos"});
        // Silent hotspots are no reason to refuse a book: the three messages below come with exit
        // code 0.
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("spread 2: YP2.dll missing or not a resource package: its "
                                  "hotspots are exported without audio clips"),
                 run.err.constData());
        // Spread 3's package holds one sound for two hotspots. Sound ids count up with the
        // hotspot: 14001 belongs to hotspot 1 and 14003 to hotspot 3.
        QVERIFY2(run.err.contains("spread 3: hotspot 1 has no sound WAVE 14001 in YP3.dll: "
                                  "exported without an audio clip"),
                 run.err.constData());
        QVERIFY2(run.err.contains("spread 1: hotspot 3's sound WAVE 14003 does not decode or is "
                                  "over 10 minutes long: exported without an audio clip"),
                 run.err.constData());
        const auto archive = readArchive(out);
        QVERIFY(archive);
        const Package package = readPackage(archive->bytes["EPUB/package.opf"]);
        // Page 4 is spread 2's left page. It has no overlay, yet its hotspot is still there with
        // its text.
        QVERIFY(package.items[pageId(4)].overlay.isEmpty());
        QCOMPARE(readPage(archive->bytes["EPUB/pages/page-004.xhtml"]).elements["h0"].text,
                 QStringLiteral("No sound here."));
    }

    // An existing OUT is replaced only with --force, and a write that fails
    // half-way (here: the file size limit, as a full disk) leaves the old
    // file and nothing else.
    void keepsTheOldFile() {
        QTemporaryDir dir;
        const QString out = dir.path() + "/book.epub";
        QVERIFY(norvel::test::writeFile(out, "the old book"));
        const ToolResult refused = exportBook(m_fixture.folder, out, {"--no-videos"});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("book.epub exists: give --force to replace it"),
                 refused.err.constData());
        QCOMPARE(readAll(out), QByteArray("the old book"));

        // Run through a shell so that the limit holds for the exporter and not for the test
        // itself. The arguments after the script become $0, $1 and $2, so paths need no quoting,
        // and exec makes the exit code the exporter's own.
        const ToolResult full =
            runTool("/bin/sh", {"-c", "ulimit -f 64; exec \"$0\" export-epub \"$1\" \"$2\" --force",
                                kPack, m_fixture.folder, out});
        QVERIFY(full.ran);
        QCOMPARE(full.exitCode, 1);
        QVERIFY2(full.err.contains("cannot write " + out.toUtf8() + ": File too large"),
                 full.err.constData());
        // Unchanged although --force was given: the old book may go only once the new one is
        // complete.
        QCOMPARE(readAll(out), QByteArray("the old book"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.epub"});

        const ToolResult forced = exportBook(m_fixture.folder, out, {"--force", "--no-videos"});
        QCOMPARE(forced.exitCode, 0);
        // The old content was plain text, so a readable archive shows that the file was really
        // replaced.
        QVERIFY(readArchive(out));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.epub"});
    }
};

// Makes a main function with an application object that needs no display, so the tests also run on
// a machine without a screen.
QTEST_GUILESS_MAIN(TestExportEpub)
#include "test_export_epub.moc"
