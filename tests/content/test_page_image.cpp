// SPDX-License-Identifier: GPL-3.0-or-later
// Page pictures from a package: found by ("JPG", id), decoded at canvas size
// where the reader scales while decoding, refused quietly when broken.

#include "logic/book/book.h"
#include "content/page_image.h"
#include "platform/module.h"
#include "logic/package/pe_writer.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {

// A picture with drawn content, like a scanned page: a white page, a coloured
// band and text.
QImage drawnPage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The band fills the left half of the top quarter. A point an eighth in from the left and the
    // top stays well inside it at any scale, which decodes() relies on.
    painter.fillRect(0, 0, width / 2, height / 4, QColor(200, 30, 30));
    painter.setPen(Qt::black);
    painter.setFont(QFont("DejaVu Sans", height / 20));
    painter.drawText(QRect(0, height / 3, width, height / 3), Qt::AlignCenter, "Look! A cat.");
    return image;
}

// Quality 90 is lossy for JPEG, so colours come back only roughly as drawn. The result is copied
// out of the buffer into the returned vector.
std::vector<std::uint8_t> encoded(const QImage& image, const char* format,
                                  bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return {bytes.begin(), bytes.end()};
}

// What the general image reader makes of the bytes at canvas size: the
// picture every page showed before the decoder was called directly.
QImage readerDecodes(const std::vector<std::uint8_t>& bytes) {
    QByteArray copy(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Set before read(), so that the reader can scale while decoding. The size is taken as it is,
    // so a picture of other proportions is stretched to the canvas.
    reader.setScaledSize(QSize(norvel::book::kCanvasWidth, norvel::book::kCanvasHeight));
    return reader.read();
}

// A baseline JPEG whose frame header claims `width` x `height`.
std::vector<std::uint8_t> jpegClaiming(int width, int height) {
    std::vector<std::uint8_t> bytes = encoded(drawnPage(64, 64), "JPG");
    // Finds the frame header marker, FF C0 for baseline or FF C2 for progressive. After the marker
    // come two bytes of length and one of precision, then height and width, high byte first. 60000
    // is EA60 in hex, so EA and 60 are written. The compressed data still holds 64 x 64 pixels.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return bytes;
}

} // namespace

class TestPageImage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void decodes_data();
    void decodes();
    void missingPictureIsFalseAndEmptiesTheImage();
    void otherFormatsAndCutOffPictures();
    void sameAsTheImageReader_data();
    void sameAsTheImageReader();
    void scaleEighths_data();
    void scaleEighths();
    void decoderReachesEveryBoardSize_data();
    void decoderReachesEveryBoardSize();
    void decoderKeepsThePictureAndItsMemory();
    void decoderRefusesWhatTheLoaderRefuses();

private:
    QTemporaryDir m_dir;
    HMODULE m_module = nullptr;
    std::map<int, std::vector<std::uint8_t>> m_bytes; // by id
};

void TestPageImage::initTestCase() {
    QVERIFY(m_dir.isValid());
    std::vector<norvel::pe::ResourceInput> resources;
    // Ids must be added in sequence from 11000, because the loop that fills m_bytes takes id -
    // 11000 as the index. A new picture goes at the end, and the loop's bound moves with it.
    auto add = [&](std::uint16_t id, std::vector<std::uint8_t> bytes) {
        resources.push_back({"JPG", id, 1033, std::move(bytes)});
    };
    const std::vector<std::uint8_t> page = encoded(drawnPage(1804, 1140), "JPG");
    add(11000, page);
    add(11001, encoded(drawnPage(300, 200), "PNG"));
    add(11002, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    // The first third of a good JPEG: decoding can begin but runs out of data.
    add(11003, std::vector<std::uint8_t>(page.begin(), page.begin() + page.size() / 3));
    add(11004, jpegClaiming(60000, 60000));
    add(11005, encoded(drawnPage(451, 285), "JPG"));
    add(11006, encoded(drawnPage(902, 570), "JPG"));
    add(11007, encoded(drawnPage(3608, 2280), "JPG"));
    add(11008, encoded(drawnPage(1804, 1140), "JPG", true));
    add(11009, encoded(drawnPage(1804, 1140).convertToFormat(QImage::Format_Grayscale8), "JPG"));
    // 1805 x 1141 does not halve evenly. Rounded up it gives 903 x 571, one pixel more each way
    // than 902 x 570, so a further step to canvas size is needed.
    add(11010, encoded(drawnPage(1805, 1141), "JPG"));
    for (int id = 11000; id <= 11010; ++id)
        m_bytes[id] = resources[std::size_t(id - 11000)].bytes;
    const std::vector<std::uint8_t> dll = norvel::pe::buildResourceDll(resources);
    QFile file(m_dir.filePath("BK.dll"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(dll.data()), static_cast<qint64>(dll.size()));
    file.close();
    m_module = norvel::loadModule(file.fileName().toStdString());
    // A failure here makes QTest skip the tests that need the module.
    QVERIFY(m_module);
}

void TestPageImage::cleanupTestCase() {
    norvel::freeModule(m_module);
}

void TestPageImage::decodes_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("target"); // invalid: the canvas size
    QTest::addColumn<QSize>("size");   // empty: the image stays null
    const QSize canvas(norvel::book::kCanvasWidth, norvel::book::kCanvasHeight);
    QTest::newRow("JPEG twice the canvas, scaled while decoding") << 11000 << QSize() << canvas;
    QTest::newRow("smaller JPEG, brought to canvas size") << 11005 << QSize() << canvas;
    // A scaled board shows the page at more device pixels than the canvas has
    // logical ones: decoded at that size it stays sharp.
    QTest::newRow("board at 1.49") << 11000 << QSize(1344, 849) << QSize(1344, 849);
    QTest::newRow("board at 2, the stored size") << 11000 << QSize(1804, 1140) << QSize(1804, 1140);
    QTest::newRow("undecodable bytes") << 11002 << QSize() << QSize();
    QTest::newRow("frame header claiming 60000 x 60000") << 11004 << QSize() << QSize();
}

void TestPageImage::decodes() {
    QFETCH(int, id);
    QFETCH(QSize, target);
    QFETCH(QSize, size);
    QImage image;
    QVERIFY(norvel::LoadPageImage(image, m_module, static_cast<std::uint16_t>(id), target));
    QCOMPARE(image.isNull(), size.isEmpty());
    if (!image.isNull())
        QCOMPARE(image.size(), size);
    if (!size.isEmpty()) {
        // The band at the top left is red, the bottom right corner white.
        const QColor band = image.pixelColor(size.width() / 8, size.height() / 8);
        QVERIFY2(band.red() > 150 && band.green() < 80, qPrintable(band.name()));
        QVERIFY(image.pixelColor(size.width() - 2, size.height() - 2).lightness() > 230);
    }
}

void TestPageImage::missingPictureIsFalseAndEmptiesTheImage() {
    // Starts out filled, so that isNull() afterwards proves the call emptied it.
    QImage image(10, 10, QImage::Format_RGB32);
    QVERIFY(!norvel::LoadPageImage(image, m_module, 11036));
    QVERIFY(image.isNull());
    // The executable's own resources carry no pictures of the book.
    image = QImage(10, 10, QImage::Format_RGB32);
    // 11000 does exist in the package, so a lookup that strayed into m_module would succeed here.
    QVERIFY(!norvel::LoadPageImage(image, nullptr, 11000));
    QVERIFY(image.isNull());
}

void TestPageImage::otherFormatsAndCutOffPictures() {
    // Any format the image readers know decodes; a cut-off JPEG neither
    // crashes nor fails the call.
    QImage image;
    // The resource type is "JPG" but the bytes are PNG: the content decides the decoder, not the
    // type.
    QVERIFY(norvel::LoadPageImage(image, m_module, 11001));
    QVERIFY(!image.isNull());
    QVERIFY(norvel::LoadPageImage(image, m_module, 11003));
}

void TestPageImage::sameAsTheImageReader_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("twice the canvas") << 11000;
    QTest::newRow("canvas size") << 11006;
    QTest::newRow("four times the canvas") << 11007;
    QTest::newRow("progressive, twice the canvas") << 11008;
    QTest::newRow("grey, twice the canvas") << 11009;
    QTest::newRow("odd size, halved to one pixel more") << 11010;
    QTest::newRow("smaller than the canvas") << 11005;
    QTest::newRow("cut off") << 11003;
    QTest::newRow("PNG") << 11001;
}

void TestPageImage::sameAsTheImageReader() {
    QFETCH(int, id);
    const QImage expected = readerDecodes(m_bytes[id]);
    // Two null images compare equal, so without this check the test could pass with nothing
    // decoded on either side.
    QVERIFY(!expected.isNull());
    QImage image;
    QVERIFY(norvel::LoadPageImage(image, m_module, static_cast<std::uint16_t>(id)));
    // Compared first, so that a different pixel format, as the grey picture might show, is
    // reported as such and not as differing pixels.
    QCOMPARE(image.format(), expected.format());
    QCOMPARE(image, expected);
}

void TestPageImage::scaleEighths_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<int>("eighths");
    const QSize stored(1804, 1140);
    QTest::newRow("board at 0.5") << stored << QSize(451, 285) << 2;
    QTest::newRow("board at 0.93") << stored << QSize(839, 530) << 4;
    QTest::newRow("board at 1") << stored << QSize(902, 570) << 4;
    QTest::newRow("board at 1.01: one pixel more is the next eighth")
        << stored << QSize(911, 576) << 5;
    QTest::newRow("board at 1.49") << stored << QSize(1344, 849) << 6;
    QTest::newRow("board at 2") << stored << QSize(1804, 1140) << 8;
    QTest::newRow("height decides") << stored << QSize(902, 571) << 5;
    QTest::newRow("odd size rounds up") << QSize(1805, 1141) << QSize(903, 571) << 4;
    QTest::newRow("picture at canvas size shown at 2")
        << QSize(902, 570) << QSize(1804, 1140) << 16;
    QTest::newRow("picture too small even at 2") << QSize(451, 285) << QSize(1804, 1140) << 16;
}

void TestPageImage::scaleEighths() {
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(int, eighths);
    QCOMPARE(norvel::jpegScaleEighths(source, target), eighths);
}

void TestPageImage::decoderReachesEveryBoardSize_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<int>("eighths");
    QTest::newRow("0.5, an eighth exactly") << 11000 << QSize(451, 285) << 2;
    QTest::newRow("0.93, resampled from 4/8") << 11000 << QSize(839, 530) << 4;
    QTest::newRow("1, an eighth exactly") << 11000 << QSize(902, 570) << 4;
    QTest::newRow("1.49, resampled from 6/8") << 11000 << QSize(1344, 849) << 6;
    QTest::newRow("2, the stored size") << 11000 << QSize(1804, 1140) << 8;
    QTest::newRow("small picture enlarged past 16/8") << 11005 << QSize(1804, 1140) << 16;
    QTest::newRow("progressive at 1.49") << 11008 << QSize(1344, 849) << 6;
}

void TestPageImage::decoderReachesEveryBoardSize() {
    QFETCH(int, id);
    QFETCH(QSize, target);
    QFETCH(int, eighths);
    norvel::PagePictureDecoder decoder;
    const QImage image = decoder.picture(m_module, static_cast<std::uint16_t>(id), target);
    QCOMPARE(image.size(), target);
    QCOMPARE(decoder.lastScaleEighths(), eighths);
    // Close to the whole picture smoothly scaled to the size: the same
    // place on the page everywhere, no shift, no lost edge rows or columns.
    QImage full;
    full.loadFromData(m_bytes[id].data(), static_cast<int>(m_bytes[id].size()));
    const QImage expected = full.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    int worstRow = 0;
    for (int y = 0; y < target.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        int row = 0;
        for (int x = 0; x < target.width(); ++x)
            row += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                   std::abs(qBlue(a[x]) - qBlue(b[x]));
        difference += row;
        worstRow = std::max(worstRow, row / target.width());
    }
    const double mean = double(difference) / (double(target.width()) * target.height() * 3);
    QVERIFY2(mean < 3.0, qPrintable(QString::number(mean)));
    QVERIFY2(worstRow < 40, qPrintable(QString::number(worstRow)));
}

void TestPageImage::decoderKeepsThePictureAndItsMemory() {
    norvel::PagePictureDecoder decoder;
    const QSize at149(1344, 849);
    const uchar* memory = decoder.picture(m_module, 11000, at149).constBits();
    QCOMPARE(decoder.decodeCount(), 1);
    // A repaint of the same spread: the same picture, not decoded again.
    QCOMPARE(decoder.picture(m_module, 11000, at149).constBits(), memory);
    QCOMPARE(decoder.decodeCount(), 1);
    // Another spread at the same size is decoded into the same memory.
    const QImage& other = decoder.picture(m_module, 11008, at149);
    QCOMPARE(decoder.decodeCount(), 2);
    QCOMPARE(other.constBits(), memory);
    // Other bytes or another size decode again; so does the first spread
    // once the second was shown.
    decoder.picture(m_module, 11000, QSize(902, 570));
    QCOMPARE(decoder.decodeCount(), 3);
    decoder.picture(m_module, 11000, at149);
    QCOMPARE(decoder.decodeCount(), 4);
    // A picture someone still holds is never written over.
    const QImage held = decoder.picture(m_module, 11000, at149);
    const QImage copy = held.copy();
    decoder.picture(m_module, 11008, at149);
    QCOMPARE(held, copy);
}

void TestPageImage::decoderRefusesWhatTheLoaderRefuses() {
    norvel::PagePictureDecoder decoder;
    QVERIFY(!decoder.picture(m_module, 11000, QSize(902, 570)).isNull());
    // Missing, undecodable and absurdly large pictures: nothing shown, and
    // nothing of the picture before kept either.
    for (const std::uint16_t id : {11036, 11002, 11004})
        QVERIFY2(decoder.picture(m_module, id, QSize(902, 570)).isNull(),
                 qPrintable(QString::number(id)));
    // Other formats and a cut-off JPEG still give a picture of the size.
    for (const std::uint16_t id : {11001, 11003})
        QCOMPARE(decoder.picture(m_module, id, QSize(839, 530)).size(), QSize(839, 530));
}

// Drawing text on the test pages needs a GUI application, so the guiless main will not do.
QTEST_MAIN(TestPageImage)
#include "test_page_image.moc"
