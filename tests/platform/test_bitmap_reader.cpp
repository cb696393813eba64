// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap reader against Qt's own: the same pixels and format for every
// bitmap of the program and for crafted files of the layouts it reads, pieces
// equal to the same rectangle cut from Qt's picture, and refusal of files
// whose rows would lie outside the bytes.

#include "logic/image/bmp_reader.h"
#include "platform/own_resources.h"
#include "logic/package/resource_ids.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <limits>

namespace {

// Builds BMP files in memory and compares what the program's reader makes of them with what Qt
// makes of the same bytes. A Crafted describes one file; its defaults give a well-formed 24-bit
// picture of 5 x 3, so a test row names only the fields it changes. craft turns the description
// into bytes, and patched overwrites single header fields afterwards. The tests then ask
// readLayout whether the layout is accepted, or decodeBitmap for the pixels, with qtReads as the
// reference.
struct Crafted {
    int bits = 24;
    int width = 5;
    int height = 3; // negative: top-down
    // Where the rows begin: 14 bytes of file header plus 40 of picture header.
    quint32 offset = 54;
    quint32 headerSize = 40;
    quint32 compression = 0;
    quint32 imageSize = 0;
    quint32 coloursUsed = 0;
    // Rows left off the end of the file, while the header still states the full height and size.
    int rowsMissing = 0;
};

// Appends the low `bytes` bytes of `v`, lowest first, as BMP stores its numbers: put(out, 0x0136,
// 2) appends 36 01.
void put(QByteArray& out, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Every byte differs, the reserved byte of 32-bit pixels included, so a row
// or a byte read from the wrong place shows.
QByteArray craft(const Crafted& c) {
    QByteArray out("BM");
    const int rows = c.height < 0 ? -c.height : c.height;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 15 bytes and take 16.
    const int rowBytes = (c.width * c.bits / 8 + 3) & ~3;
    put(out, c.offset + quint32(rowBytes * rows), 4);
    put(out, 0, 4);
    put(out, c.offset, 4);
    put(out, c.headerSize, 4);
    put(out, quint32(c.width), 4);
    // A negative height goes in as two's complement, -3 as 0xFFFFFFFD.
    put(out, quint32(c.height), 4);
    put(out, 1, 2);
    put(out, quint32(c.bits), 2);
    put(out, c.compression, 4);
    put(out, c.imageSize, 4);
    put(out, 2835, 4);
    put(out, 2835, 4);
    put(out, c.coloursUsed, 4);
    put(out, 0, 4);
    // The headers above come to 54 bytes. A larger offset leaves room for a palette, masks or a
    // plain gap, filled with one value; a smaller one adds nothing, and the rows still follow at
    // 54 whatever the header says.
    while (out.size() < qsizetype(c.offset))
        out.append('\x5A');
    for (int y = 0; y < rows - c.rowsMissing; ++y)
        for (int i = 0; i < rowBytes; ++i)
            out.append(static_cast<char>((y * 67 + i * 13 + 1) & 0xFF));
    return out;
}

// `bytes` with the 32-bit field at `at` set to `value`.
QByteArray patched(QByteArray bytes, int at, qint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((quint32(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// The span only borrows the bytes, so the array must outlive it.
std::span<const std::uint8_t> span(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

QImage qtReads(const QByteArray& bytes) {
    return QImage::fromData(bytes, "BMP");
}

} // namespace

// Lets a QTest data column hold a Crafted and QFETCH take it out again.
Q_DECLARE_METATYPE(Crafted)

class TestBitmapReader : public QObject {
    Q_OBJECT
private slots:
    // QTest runs the slots in the order declared here. The later tests use Qt's own image reading,
    // which may load the plugins, so this slot has to stay in front.
    void iconNeedsNoImagePlugin(); // first: nothing may have loaded a plugin before it
    void ownBitmaps_data();
    void ownBitmaps();
    void craftedLayouts_data();
    void craftedLayouts();
    void pieces_data();
    void pieces();
    void refusedLayouts_data();
    void refusedLayouts();
};

// A loaded plugin is mapped from a directory named imageformats, so its path shows in the
// process's list of mappings. The answer is also false when that list cannot be opened.
static bool imagePluginLoaded() {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

void TestBitmapReader::iconNeedsNoImagePlugin() {
    // Start-up reads the icon and the board and splash bitmaps; none of them
    // may pull in the image format plugins and their libraries.
    QVERIFY(!norvel::loadIcon(norvel::res::kIconApp).isNull());
    QVERIFY(!norvel::loadBitmap(norvel::res::kBitmapSplash).isNull());
    QVERIFY(!norvel::loadBitmap(norvel::res::kBitmapBoard).isNull());
    QVERIFY(!imagePluginLoaded());
}

void TestBitmapReader::ownBitmaps_data() {
    QTest::addColumn<int>("id");
    for (int id : {norvel::res::kBitmapBoard, norvel::res::kBitmapBoardPressed,
                   norvel::res::kBitmapBoardHover, norvel::res::kBitmapSplash,
                   norvel::res::kBitmapVideoBackground, norvel::res::kBitmapSlider})
        QTest::addRow("%d", id) << id;
}

void TestBitmapReader::ownBitmaps() {
    QFETCH(int, id);
    const QImage qt(norvel::ownResourcePath("BITMAP", id));
    QVERIFY(!qt.isNull());
    const QImage ours = norvel::loadBitmap(id);
    // Compared apart from the pixels, so that a wrong format is reported as one.
    QCOMPARE(ours.format(), qt.format());
    QCOMPARE(ours, qt);
    // The piece starts away from the left and top edges, so a wrong row start or column offset
    // shows.
    const QRect piece(qt.width() / 3, qt.height() / 4, 45, 33);
    QCOMPARE(norvel::loadBitmapPiece(id, piece), qt.copy(piece));
}

void TestBitmapReader::craftedLayouts_data() {
    QTest::addColumn<Crafted>("file");
    // What readLayout should answer. decodeBitmap must match Qt in both cases.
    QTest::addColumn<bool>("readDirectly");
    QTest::newRow("24-bit bottom-up, padded rows") << Crafted{} << true;
    QTest::newRow("24-bit top-down") << Crafted{.height = -3} << true;
    QTest::newRow("32-bit bottom-up, reserved byte set") << Crafted{.bits = 32} << true;
    QTest::newRow("32-bit top-down") << Crafted{.bits = 32, .height = -3} << true;
    QTest::newRow("rows after a gap") << Crafted{.offset = 70} << true;
    QTest::newRow("image size and colour count that mean nothing here")
        << Crafted{.imageSize = 7, .coloursUsed = 9} << true;
    QTest::newRow("one pixel") << Crafted{.width = 1, .height = 1} << true;
    // Layouts of no resource of ours: Qt's reader gives them.
    QTest::newRow("8-bit palette") << Crafted{.bits = 8, .offset = 54 + 256 * 4} << false;
    // The 12 bytes between 54 and 66 are the place of the three colour masks.
    QTest::newRow("bit-field masks")
        << Crafted{.bits = 16, .offset = 66, .compression = 3} << false;
}

void TestBitmapReader::craftedLayouts() {
    QFETCH(Crafted, file);
    QFETCH(bool, readDirectly);
    const QByteArray bytes = craft(file);
    QCOMPARE(norvel::bmp::readLayout(span(bytes)).has_value(), readDirectly);
    const QImage qt = qtReads(bytes);
    QVERIFY(!qt.isNull());
    QCOMPARE(norvel::decodeBitmap(span(bytes)), qt);
}

void TestBitmapReader::pieces_data() {
    QTest::addColumn<QRect>("piece");
    QTest::addColumn<QRect>("expected"); // within the 9 x 7 picture; empty: null
    QTest::newRow("inside") << QRect(2, 1, 4, 3) << QRect(2, 1, 4, 3);
    QTest::newRow("whole") << QRect(0, 0, 9, 7) << QRect(0, 0, 9, 7);
    // Of a 9 x 7 picture, columns 6 to 8 and rows 5 and 6 remain, so 3 x 2. In the next row, 5
    // columns from -3 end before column 2 and 4 rows from -2 end before row 2, leaving 2 x 2 at
    // the origin.
    QTest::newRow("over the bottom right") << QRect(6, 5, 10, 10) << QRect(6, 5, 3, 2);
    QTest::newRow("over the top left") << QRect(-3, -2, 5, 4) << QRect(0, 0, 2, 2);
    QTest::newRow("outside") << QRect(20, 0, 4, 4) << QRect();
    QTest::newRow("empty") << QRect(3, 3, 0, 2) << QRect();
}

void TestBitmapReader::pieces() {
    QFETCH(QRect, piece);
    QFETCH(QRect, expected);
    for (int bits : {24, 32}) {
        // Both row orders, because the same rectangle lies in different stored rows: row 0 is the
        // last one in a bottom-up file and the first in a top-down one.
        for (int height : {7, -7}) {
            const QByteArray bytes = craft({.bits = bits, .width = 9, .height = height});
            const QImage got = norvel::decodeBitmap(span(bytes), &piece);
            // Asked separately because QImage::copy takes a null rectangle to mean the whole
            // picture.
            if (expected.isEmpty())
                QVERIFY(got.isNull());
            else
                QCOMPARE(got, qtReads(bytes).copy(expected));
        }
    }
}

void TestBitmapReader::refusedLayouts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("last row missing") << craft({.rowsMissing = 1});
    QTest::newRow("rows start inside the header") << craft({.offset = 40});
    // The gap is filled up to 4096 and no row follows, so the file ends exactly where the rows
    // should begin.
    QTest::newRow("rows start past the end") << craft({.offset = 4096, .rowsMissing = 3});
    QTest::newRow("no width") << craft({.width = 0});
    QTest::newRow("no height") << craft({.height = 0});
    // The width is at byte 18 and the height at 22. Such values are patched in afterwards because
    // craft computes the row sizes from its own width and height.
    QTest::newRow("negative width") << patched(craft({}), 18, -5);
    QTest::newRow("height with no positive counterpart")
        << patched(craft({}), 22, std::numeric_limits<qint32>::min());
    QTest::newRow("wider than the limit") << patched(craft({}), 18, norvel::bmp::kMaxSide + 1);
    // The offset is consistent with the header, 14 + 124 = 138, so only the header size can be the
    // reason to refuse.
    QTest::newRow("larger header") << craft({.offset = 138, .headerSize = 124});
    QTest::newRow("headers cut short") << craft({}).left(40);
}

void TestBitmapReader::refusedLayouts() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!norvel::bmp::readLayout(span(bytes)).has_value());
}

QTEST_MAIN(TestBitmapReader)
#include "test_bitmap_reader.moc"
