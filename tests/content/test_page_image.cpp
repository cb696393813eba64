// Page pictures from a package: found by ("JPG", id), decoded at canvas size
// where the reader scales while decoding, refused quietly when broken.

#include "content/book.h"
#include "content/page_image.h"
#include "platform/module.h"
#include "platform/pe_writer.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A picture with drawn content, like a scanned page: a white page, a coloured
// band and text.
QImage drawnPage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 4, QColor(200, 30, 30));
    painter.setPen(Qt::black);
    painter.setFont(QFont("DejaVu Sans", height / 20));
    painter.drawText(QRect(0, height / 3, width, height / 3), Qt::AlignCenter, "Look! A cat.");
    return image;
}

std::vector<std::uint8_t> encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return {bytes.begin(), bytes.end()};
}

// A baseline JPEG whose frame header claims `width` x `height`.
std::vector<std::uint8_t> jpegClaiming(int width, int height) {
    std::vector<std::uint8_t> bytes = encoded(drawnPage(64, 64), "JPG");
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

private:
    QTemporaryDir m_dir;
    HMODULE m_module = nullptr;
};

void TestPageImage::initTestCase() {
    QVERIFY(m_dir.isValid());
    std::vector<norvel::pe::ResourceInput> resources;
    auto add = [&](std::uint16_t id, std::vector<std::uint8_t> bytes) {
        resources.push_back({"JPG", id, 1033, std::move(bytes)});
    };
    const std::vector<std::uint8_t> page = encoded(drawnPage(1804, 1140), "JPG");
    add(11000, page);
    add(11001, encoded(drawnPage(300, 200), "PNG"));
    add(11002, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    add(11003, std::vector<std::uint8_t>(page.begin(), page.begin() + page.size() / 3));
    add(11004, jpegClaiming(60000, 60000));
    add(11005, encoded(drawnPage(451, 285), "JPG"));
    const std::vector<std::uint8_t> dll = norvel::pe::buildResourceDll(resources);
    QFile file(m_dir.filePath("BK.dll"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(dll.data()), static_cast<qint64>(dll.size()));
    file.close();
    m_module = norvel::loadModule(file.fileName().toStdString());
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
    QImage image(10, 10, QImage::Format_RGB32);
    QVERIFY(!norvel::LoadPageImage(image, m_module, 11036));
    QVERIFY(image.isNull());
    // The executable's own resources carry no pictures of the book.
    image = QImage(10, 10, QImage::Format_RGB32);
    QVERIFY(!norvel::LoadPageImage(image, nullptr, 11000));
    QVERIFY(image.isNull());
}

void TestPageImage::otherFormatsAndCutOffPictures() {
    // Any format the image readers know decodes; a cut-off JPEG neither
    // crashes nor fails the call.
    QImage image;
    QVERIFY(norvel::LoadPageImage(image, m_module, 11001));
    QVERIFY(!image.isNull());
    QVERIFY(norvel::LoadPageImage(image, m_module, 11003));
}

QTEST_MAIN(TestPageImage)
#include "test_page_image.moc"
