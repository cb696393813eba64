// SPDX-License-Identifier: GPL-3.0-or-later
// The executable's own resources as the program reaches them: linked into a
// program through norvel_platform, at ":/res/<TYPE>/<id>", in the formats and
// sizes that the windows and the sound player rely on.

#include "offscreen_tool.h"
#include "platform/own_resources.h"
#include "wav_header.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the resources in three ways: headers against fixed formats, decoded pixels and samples
// against what must be seen or heard, and whole files against a fresh run of the generators.
// Header and byte checks fetch their data through ownBytes, which gives an empty array when a
// resource cannot be opened; the board and slider tests load decoded images through
// norvel::loadBitmap. The tests share only constants and helpers, so each slot can run alone.
QByteArray ownBytes(const char* type, int id) {
    QFile file(norvel::ownResourcePath(type, id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// left, top, width, height of the six buttons: the only places where the
// three looks of the board may differ.
const QRect kButtons[6] = {
    QRect(7, 469, 75, 36),  QRect(13, 523, 82, 39),  QRect(5, 572, 66, 35),
    QRect(21, 427, 63, 29), QRect(716, 676, 90, 35), QRect(845, 676, 90, 35),
};

// QRect::contains counts the edges as inside: the first button covers x 7 to 81 and y 469 to 504.
bool insideAnyButton(int x, int y) {
    for (const QRect& r : kButtons) {
        if (r.contains(x, y)) {
            return true;
        }
    }
    return false;
}

// bottom() and right() are the last row and column inside the area, hence <=. The area must lie
// within both images, and each differing pixel adds 1.
int differingPixels(const QImage& a, const QImage& b, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}

} // namespace

class TestArtResources : public QObject {
    Q_OBJECT

private slots:
    void bitmaps_data();
    void bitmaps();
    void boardLooksDifferOnlyInsideTheButtons();
    void sliderPieces();
    void icon();
    void sounds_data();
    void sounds();
    void sameBuildGivesSameBytes();
};

void TestArtResources::bitmaps_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("size");
    // The three boards share one size, which lets boardLooksDifferOnlyInsideTheButtons walk them
    // side by side.
    QTest::newRow("board 137") << 137 << QSize(1100, 723);
    QTest::newRow("board pressed 138") << 138 << QSize(1100, 723);
    QTest::newRow("board hover 139") << 139 << QSize(1100, 723);
    QTest::newRow("splash 140") << 140 << QSize(800, 441);
    QTest::newRow("animation background 153") << 153 << QSize(900, 592);
    QTest::newRow("slider pieces 155") << 155 << QSize(491, 54);
}

void TestArtResources::bitmaps() {
    QFETCH(int, id);
    QFETCH(QSize, size);
    const QByteArray bytes = ownBytes("BITMAP", id);
    QVERIFY2(!bytes.isEmpty(), "the resource is not linked into the program");
    // An uncompressed 24-bit BMP, stored without compression in the resources.
    QVERIFY(bytes.startsWith("BM"));
    // 54 bytes are the 14-byte file header and the 40-byte info header of a BMP. The length is
    // checked before the fields at offsets 28 (bits per pixel) and 30 (compression, 0 for none)
    // are read.
    QVERIFY(bytes.size() >= 54);
    QCOMPARE(littleEndian(bytes, 28, 2), quint32(24));
    QCOMPARE(littleEndian(bytes, 30, 4), quint32(0));
    QCOMPARE(QResource(norvel::ownResourcePath("BITMAP", id)).compressionAlgorithm(),
             QResource::NoCompression);
    const QImage image = norvel::loadBitmap(id);
    QCOMPARE(image.size(), size);
}

void TestArtResources::boardLooksDifferOnlyInsideTheButtons() {
    // RGB32 gives each pixel one 32-bit value, which the QRgb pointers below depend on; 24-bit
    // rows would be misread.
    const QImage normal = norvel::loadBitmap(137).convertToFormat(QImage::Format_RGB32);
    const QImage pressed = norvel::loadBitmap(138).convertToFormat(QImage::Format_RGB32);
    const QImage hover = norvel::loadBitmap(139).convertToFormat(QImage::Format_RGB32);
    // The loops take their bounds from the first image alone, so equal sizes must be settled
    // before the rows are read.
    QCOMPARE(normal.size(), QSize(1100, 723));
    QCOMPARE(pressed.size(), normal.size());
    QCOMPARE(hover.size(), normal.size());

    int outsideDifferences = 0;
    for (int y = 0; y < normal.height(); ++y) {
        const auto* n = reinterpret_cast<const QRgb*>(normal.constScanLine(y));
        const auto* p = reinterpret_cast<const QRgb*>(pressed.constScanLine(y));
        const auto* h = reinterpret_cast<const QRgb*>(hover.constScanLine(y));
        for (int x = 0; x < normal.width(); ++x) {
            if (!insideAnyButton(x, y) && (n[x] != p[x] || n[x] != h[x])) {
                ++outsideDifferences;
            }
        }
    }
    QCOMPARE(outsideDifferences, 0);

    for (const QRect& r : kButtons) {
        // Each sign shows a visibly different look, not a stray pixel.
        const int area = r.width() * r.height();
        // A quarter of the area must change: for the 75 by 36 button, more than 675 of 2700
        // pixels. The third check is needed because both looks could differ from the normal one
        // and still be the same.
        QVERIFY2(differingPixels(normal, pressed, r) > area / 4, "pressed look");
        QVERIFY2(differingPixels(normal, hover, r) > area / 4, "hover look");
        QVERIFY2(differingPixels(pressed, hover, r) > area / 4, "pressed and hover alike");
    }
}

void TestArtResources::sliderPieces() {
    const QImage slider = norvel::loadBitmap(155).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(slider.size(), QSize(491, 54));
    // The corner pixel stands for the background, so the checks below need no fixed colour.
    const QRgb background = slider.pixel(0, 0);
    // The middle row of each piece is painted over its whole width, the lit
    // track as far as the slider is wide, so every strip up to the knob shows.
    for (int x = 8; x < 6 + 438 - 4; ++x) {
        QVERIFY2(slider.pixel(x, 8 + 7) != background, "empty track");
    }
    // The lit track starts two pixels further right than the empty one, at 8 instead of 6, so x -
    // 2 compares the same place along both. At x = 14 that is column 12 of the empty track.
    for (int x = 14; x < 8 + 438; ++x) {
        QVERIFY2(slider.pixel(x, 31 + 7) != background, "lit track");
        // The lit stripe is lighter than the empty bar beside it.
        QVERIFY(qGray(slider.pixel(x, 31 + 7)) > qGray(slider.pixel(x - 2, 8 + 7)) + 40);
    }
    // Both samples lie in column 466, the centre at row 26 and the rim five rows higher.
    const QColor centre = slider.pixelColor(457 + 9, 19 + 7);
    QVERIFY2(centre.red() > 200 && centre.blue() < 100, "orange centre of the knob");
    QVERIFY2(qGray(slider.pixel(457 + 9, 19 + 2)) > 150, "silver rim of the knob");
}

void TestArtResources::icon() {
    const QImage image(norvel::ownResourcePath("ICON", 128));
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 32 && image.width() == image.height());
}

void TestArtResources::sounds_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("rate"); // 0: any
    QTest::addColumn<double>("seconds");
    QTest::newRow("prompt 142") << 142 << 2 << 16 << 48000 << 5.7;
    QTest::newRow("wrong 149") << 149 << 2 << 8 << 0 << 3.0;
    QTest::newRow("right 150") << 150 << 2 << 8 << 0 << 1.7;
    QTest::newRow("right 151") << 151 << 2 << 8 << 0 << 1.9;
    QTest::newRow("right 152") << 152 << 2 << 8 << 0 << 3.2;
}

void TestArtResources::sounds() {
    QFETCH(int, id);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(int, rate);
    QFETCH(double, seconds);
    const QByteArray bytes = ownBytes("WAVE", id);
    QVERIFY2(!bytes.isEmpty(), "the resource is not linked into the program");
    // An optional without a value must not be read, so it is checked before the fields are used.
    const std::optional<WavInfo> wav = readWavHeader(bytes);
    QVERIFY2(wav.has_value(), "not a well-formed WAVE file");
    QCOMPARE(wav->formatTag, 1); // PCM
    QCOMPARE(wav->channels, channels);
    QCOMPARE(wav->bitsPerSample, bits);
    // One frame holds a sample for each channel: 2 channels of 16 bits take 4 bytes, 2 of 8 bits
    // take 2.
    QCOMPARE(wav->blockAlign, channels * bits / 8);
    if (rate != 0) {
        QCOMPARE(wav->sampleRate, rate);
    } else {
        QVERIFY(wav->sampleRate >= 8000 && wav->sampleRate <= 48000);
    }
    QVERIFY2(qAbs(wav->seconds() - seconds) < 0.3, qPrintable(QString::number(wav->seconds())));
    // Not silence: a spoken or played sound moves well away from the midpoint.
    const QByteArray data = bytes.right(static_cast<qsizetype>(wav->dataBytes));
    int loud = 0;
    // Stepping by whole frames looks at the first channel only.
    for (qsizetype i = 0; i + 1 < data.size(); i += wav->blockAlign) {
        // 8-bit WAVE samples are unsigned around 128, 16-bit ones signed around 0. Both are
        // brought to the range -128 to 127, so one threshold fits: 178 in 8 bits and 12800 in 16
        // bits both give 50, which counts as loud.
        const int sample = bits == 8 ? static_cast<quint8>(data[i]) - 128
                                     : static_cast<qint16>(littleEndian(data, i, 2)) / 256;
        loud += qAbs(sample) > 40;
    }
    QVERIFY(loud > 100);
}

// Paints and records everything again into a temporary folder and compares it byte for byte with
// the linked resources. Any change in the generators' output shows up here until the program is
// built with it.
void TestArtResources::sameBuildGivesSameBytes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Starting at -1 keeps an exit code that was not filled in from passing as success.
    int painted = -1;
    QVERIFY(runOffscreenTool(QStringLiteral(NORVEL_BINARY_DIR "/tools/norvel-artwork"),
                             {dir.path()}, 120000, &painted));
    QCOMPARE(painted, 0);
    // The ids are those of bitmaps_data, and the files are named after them; a new bitmap has to
    // be added in both places.
    for (int id : {137, 138, 139, 140, 153, 155}) {
        QFile again(dir.filePath(QString::number(id) + QStringLiteral(".bmp")));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QVERIFY2(again.readAll() == ownBytes("BITMAP", id), qPrintable(QString::number(id)));
    }
    QFile icon(dir.filePath(QStringLiteral("128.png")));
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QVERIFY(icon.readAll() == ownBytes("ICON", 128));

    // The script is handed to bash as an argument, so it need not be marked executable. It writes
    // to the same folder, where the .wav endings keep its files apart from the pictures.
    QProcess speaker;
    speaker.start(QStringLiteral("bash"),
                  {QStringLiteral(NORVEL_SOURCE_DIR "/tools/artwork/make_sounds.sh"), dir.path()});
    QVERIFY(speaker.waitForFinished(120000));
    QCOMPARE(speaker.exitCode(), 0);
    for (int id : {142, 149, 150, 151, 152}) {
        QFile again(dir.filePath(QString::number(id) + QStringLiteral(".wav")));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QVERIFY2(again.readAll() == ownBytes("WAVE", id), qPrintable(QString::number(id)));
    }
}

// No window is opened, so the test runs without a display.
QTEST_GUILESS_MAIN(TestArtResources)
#include "test_art_resources.moc"
