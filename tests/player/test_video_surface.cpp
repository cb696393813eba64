// SPDX-License-Identifier: GPL-3.0-or-later
// The video surface on every kind of paint device: a frame that can write
// itself into 32-bit rows does so only into the rows of Qt's raster engine;
// on any other device (a recorded picture, a 16-bit image, a scaled image)
// it is drawn from its image, and every device shows the same picture with
// the same black bars.

#include "widgets/video_surface.h"

#include <QApplication>
#include <QPainter>
#include <QPicture>
#include <QTest>

namespace {

constexpr QSize kFrame(120, 80); // a frame the size it is shown
constexpr QSize kArea(160, 80);  // and the area: bars of 20 left and right
const QRect kPicture(20, 0, 120, 80);

QRgb patternAt(int x, int y) {
    return qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF);
}

QImage patternImage() {
    QImage image(kFrame, QImage::Format_RGB32);
    for (int y = 0; y < kFrame.height(); ++y)
        for (int x = 0; x < kFrame.width(); ++x)
            image.setPixel(x, y, patternAt(x, y));
    return image;
}

} // namespace

class TestVideoSurface : public QObject {
    Q_OBJECT
private slots:
    void sameOnEveryDevice_data();
    void sameOnEveryDevice();
};

void TestVideoSurface::sameOnEveryDevice_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("direct"); // whether the frame writes its own rows
    QTest::newRow("32-bit image") << "rgb32" << true;
    QTest::newRow("16-bit image") << "rgb16" << false;
    QTest::newRow("recorded picture") << "picture" << false;
    QTest::newRow("image at twice the pixel ratio") << "ratio2" << false;
}

void TestVideoSurface::sameOnEveryDevice() {
    QFETCH(QString, device);
    QFETCH(bool, direct);
    QWidget target;
    target.resize(kArea);
    auto* surface = new CVideoSurface(&target);
    int written = 0;
    int images = 0;
    CVideoSurface::Frame frame;
    frame.size = kFrame;
    frame.paintInto = [&](uchar* rows, qsizetype stride, int) {
        ++written;
        for (int y = 0; y < kFrame.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(rows + stride * y);
            for (int x = 0; x < kFrame.width(); ++x)
                row[x] = patternAt(x, y);
        }
        return true;
    };
    frame.image = [&] {
        ++images;
        return patternImage();
    };
    surface->showFrame(std::move(frame));

    QImage shown;
    if (device == "picture") {
        QPicture recorded;
        surface->render(&recorded);
        shown = QImage(kArea, QImage::Format_RGB32);
        shown.fill(Qt::white);
        QPainter painter(&shown);
        painter.drawPicture(0, 0, recorded);
    } else if (device == "ratio2") {
        QImage image(kArea * 2, QImage::Format_RGB32);
        image.setDevicePixelRatio(2.0);
        image.fill(Qt::white);
        surface->render(&image);
        // Each shown pixel is a block of four: read its top left one.
        shown = image.scaled(kArea, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } else {
        QImage image(kArea, device == "rgb16" ? QImage::Format_RGB16 : QImage::Format_RGB32);
        image.fill(Qt::white);
        surface->render(&image);
        shown = image.convertToFormat(QImage::Format_RGB32);
    }
    QCOMPARE(written > 0, direct);
    QCOMPARE(images > 0, !direct);
    // The same picture whichever way it went, within 16-bit colour's steps.
    const int tolerance = device == "rgb16" ? 8 : 0;
    int wrong = 0;
    for (int y = 0; y < kArea.height(); ++y)
        for (int x = 0; x < kArea.width(); ++x) {
            const QRgb want = kPicture.contains(x, y)
                                  ? patternAt(x - kPicture.x(), y - kPicture.y())
                                  : qRgb(0, 0, 0);
            const QRgb got = shown.pixel(x, y);
            if (std::abs(qRed(got) - qRed(want)) > tolerance ||
                std::abs(qGreen(got) - qGreen(want)) > tolerance ||
                std::abs(qBlue(got) - qBlue(want)) > tolerance)
                ++wrong;
        }
    QCOMPARE(wrong, 0);
}

QTEST_MAIN(TestVideoSurface)
#include "test_video_surface.moc"
