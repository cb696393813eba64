// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures made on the decoding thread at the size they are shown: nearly
// their own size to the nearest sample, a bigger change smoothly (values in
// between the source's, as a bilinear scale gives), always in 4:2:0 planes
// with an even number of rows for the painter's converter, the colour range
// passed on unchanged; where the display scales, a bigger change is left to it.

#include "media/picture.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QSet>
#include <QTest>
#include <memory>

using norvel::media::PictureMaker;
using norvel::media::PicturePtr;

namespace {

struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A frame whose luma rises by 4 a column from 16 (the ramp wraps at 236),
// chroma flat grey.
FramePtr rampFrame(int width, int height, AVPixelFormat format) {
    FramePtr frame(av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = format;
    if (av_frame_get_buffer(frame.get(), 32) < 0)
        return nullptr;
    const bool full = format == AV_PIX_FMT_YUV444P; // every plane at full size
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(16 + (x * 4) % 220);
    for (int p = 1; p < 3; ++p)
        for (int y = 0; y < (full ? height : (height + 1) / 2); ++y)
            for (int x = 0; x < (full ? width : (width + 1) / 2); ++x)
                frame->data[p][y * frame->linesize[p] + x] = 128;
    return frame;
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void madeAtTheSizeShown_data();
    void madeAtTheSizeShown();
    void fullRangeStaysFull();
};

void TestPicture::madeAtTheSizeShown_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("smooth"); // values between the source's
    QTest::addColumn<bool>("displayScales");
    QTest::newRow("enlarged 2.5 times (a full screen)")
        << QSize(64, 48) << int(AV_PIX_FMT_YUV420P) << QSize(200, 120) << QSize(160, 120) << true
        << false;
    QTest::newRow("enlarged to an odd height")
        << QSize(64, 48) << int(AV_PIX_FMT_YUV420P) << QSize(150, 113) << QSize(150, 113) << true
        << false;
    QTest::newRow("made smaller") << QSize(256, 192) << int(AV_PIX_FMT_YUV420P) << QSize(64, 48)
                                  << QSize(64, 48) << true << false;
    QTest::newRow("4:4:4 enlarged") << QSize(64, 48) << int(AV_PIX_FMT_YUV444P) << QSize(128, 96)
                                    << QSize(128, 96) << true << false;
    QTest::newRow("nearly its own size") << QSize(64, 48) << int(AV_PIX_FMT_YUV420P)
                                         << QSize(66, 50) << QSize(66, 50) << false << false;
    // Where the display scales, a picture shown much larger stays at its own
    // size for it; one nearly its own size, or much smaller (the display's
    // filter is not widened for that), is still made at the size shown.
    QTest::newRow("a full screen the display scales")
        << QSize(64, 48) << int(AV_PIX_FMT_YUV420P) << QSize(200, 120) << QSize(64, 48) << false
        << true;
    QTest::newRow("nearly its own size, the display scaling")
        << QSize(64, 48) << int(AV_PIX_FMT_YUV420P) << QSize(66, 50) << QSize(66, 50) << false
        << true;
    QTest::newRow("made smaller, the display scaling")
        << QSize(256, 192) << int(AV_PIX_FMT_YUV420P) << QSize(64, 48) << QSize(64, 48) << true
        << true;
}

void TestPicture::madeAtTheSizeShown() {
    QFETCH(QSize, source);
    QFETCH(int, format);
    QFETCH(QSize, area);
    QFETCH(QSize, shown);
    QFETCH(bool, smooth);
    QFETCH(bool, displayScales);
    FramePtr frame = rampFrame(source.width(), source.height(), AVPixelFormat(format));
    QVERIFY(frame);
    PictureMaker maker;
    for (int round = 0; round < 2; ++round) { // the second from the pool
        PicturePtr picture =
            maker.make(frame.get(), 1.5, area.width(), area.height(), displayScales);
        QVERIFY(picture);
        QCOMPARE(picture->time, 1.5);
        QCOMPARE(QSize(picture->width, picture->height), shown);
        QCOMPARE(picture->format, int(AV_PIX_FMT_YUV420P));
        QCOMPARE(picture->planeWidth, shown.width());
        // An even row count for the converter: an odd picture's last row twice.
        QCOMPARE(picture->planeHeight, shown.height() + shown.height() % 2);
        const auto row = [&](int y) {
            return QByteArray(reinterpret_cast<const char*>(picture->planes[0]) +
                                  y * picture->strides[0],
                              shown.width());
        };
        if (shown.height() % 2 != 0)
            QCOMPARE(row(shown.height()), row(shown.height() - 1));
        QSet<int> values;
        bool steps = true; // every value one of the source's
        const QByteArray middle = row(shown.height() / 2);
        for (const char c : middle) {
            const int v = static_cast<unsigned char>(c);
            values.insert(v);
            steps = steps && (v - 16) % 4 == 0;
        }
        QCOMPARE(!steps, smooth);
        // The ramp runs across: every row the same, give or take the scaler's dither.
        for (int y = 0; y < shown.height(); y += 7) {
            const QByteArray other = row(y);
            for (int x = 0; x < shown.width(); ++x)
                QVERIFY(std::abs(static_cast<unsigned char>(other[x]) -
                                 static_cast<unsigned char>(middle[x])) <= 1);
        }
        const auto chroma = static_cast<unsigned char>(picture->planes[1][0]);
        QVERIFY(std::abs(chroma - 128) <= 1);
    }
}

void TestPicture::fullRangeStaysFull() {
    // A full-range picture enlarged: its white stays 255 and its range is
    // passed on, so the converter does not squeeze it a second time.
    FramePtr frame = rampFrame(64, 48, AV_PIX_FMT_YUVJ420P);
    QVERIFY(frame);
    for (int y = 0; y < 48; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0], 255, 64);
    PictureMaker maker;
    PicturePtr picture = maker.make(frame.get(), 0.0, 256, 192);
    QVERIFY(picture);
    QCOMPARE(picture->width, 256);
    QVERIFY(picture->fullRange);
    QCOMPARE(int(picture->planes[0][100 * picture->strides[0] + 100]), 255);
}

QTEST_GUILESS_MAIN(TestPicture)
#include "test_picture.moc"
