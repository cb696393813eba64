// SPDX-License-Identifier: GPL-3.0-or-later
// Every spread of the demo book decodes to the very pixels the general image
// reader gives for it at canvas size.

#include "content/page_image.h"
#include "logic/book/book.h"
#include "platform/module.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

// Decodes each picture of the demo module along two paths that start from the same resource id:
// QImageReader scaled to the canvas, and LoadPageImage without a target size. The module is loaded
// once before the rows run and freed after the last, and the rows share it. The reader's image
// serves as the reference, so a difference can come from the decoding alone.
class TestDemoSpreads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameAsTheImageReader_data();
    void sameAsTheImageReader();

private:
    HMODULE m_module = nullptr;
};

void TestDemoSpreads::initTestCase() {
    m_module = norvel::loadModule(NORVEL_DEMO_FOLDER "/BK.dll");
    QVERIFY2(m_module, "the demo book is written by the demo_book_generate test");
}

void TestDemoSpreads::cleanupTestCase() {
    norvel::freeModule(m_module);
}

void TestDemoSpreads::sameAsTheImageReader_data() {
    QTest::addColumn<int>("spread");
    for (int n = 1; n <= norvel::book::kDefaultLastSpread; ++n)
        QTest::addRow("%d", n) << n;
}

void TestDemoSpreads::sameAsTheImageReader() {
    QFETCH(int, spread);
    const std::uint16_t id = norvel::book::pictureId(spread);
    const auto bytes = norvel::findResource(m_module, norvel::book::kPictureType, id);
    QVERIFY(bytes);
    QByteArray copy(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
    // QBuffer works on copy itself and not on bytes of its own, so copy has to outlive the reader.
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(QSize(norvel::book::kCanvasWidth, norvel::book::kCanvasHeight));
    const QImage expected = reader.read();
    QVERIFY(!expected.isNull());

    QImage image;
    QVERIFY(norvel::LoadPageImage(image, m_module, id));
    // Compared ahead of the pixels, so a format mismatch is reported by name and not merely as
    // unequal images.
    QCOMPARE(image.format(), expected.format());
    QCOMPARE(image, expected);
}

QTEST_GUILESS_MAIN(TestDemoSpreads)
#include "test_demo_spreads.moc"
