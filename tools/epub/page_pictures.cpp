// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/page_pictures.h"

#include <QImage>

#include <turbojpeg.h>

#include <memory>

namespace norvel::epub {
namespace {

// Splits the picture of a spread into a left and a right JPEG page. cutSpread reads the size,
// decodes the picture and then gets each half by the gentlest way open to it: cropLossless moves
// the compressed data over unchanged, and encodePart compresses the decoded pixels again through
// encodeJpeg. Pictures not handled as JPEG go through Qt's readers and are always compressed
// again. TurboJPEG handles are released by this deleter, its output buffers by tjFree.
struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// Takes ownership of a buffer that TurboJPEG allocated: the bytes are copied out and the buffer
// goes back through tjFree, so the caller must not use it again.
std::vector<std::uint8_t> takeBuffer(unsigned char* buffer, unsigned long size) {
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    tjFree(buffer);
    return bytes;
}

// The columns [x, x + width) of the JPEG, cut without decoding; nothing when
// the cut is refused.
std::optional<PagePicture> cropLossless(const std::vector<std::uint8_t>& jpeg, int x, int width,
                                        int height) {
    TjHandle handle(tjInitTransform());
    if (!handle)
        return std::nullopt;
    tjtransform transform{};
    // TurboJPEG cuts only at the edge of a compressed block, so `x` must be a multiple of the
    // block width; cutSpread sees to that. Width and height may end inside a block.
    transform.r = {x, 0, width, height};
    transform.op = TJXOP_NONE;
    transform.options = TJXOPT_CROP | TJXOPT_COPYNONE;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    if (tjTransform(handle.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()), 1, &out,
                    &outSize, &transform, 0) != 0) {
        tjFree(out);
        return std::nullopt;
    }
    PagePicture page{takeBuffer(out, outSize), width, height, true};
    // The cut must give exactly the page asked for.
    TjHandle check(tjInitDecompress());
    int w = 0, h = 0, sub = 0, space = 0;
    if (!check ||
        tjDecompressHeader3(check.get(), page.jpeg.data(),
                            static_cast<unsigned long>(page.jpeg.size()), &w, &h, &sub,
                            &space) != 0 ||
        w != width || h != height)
        return std::nullopt;
    return page;
}

std::optional<PagePicture> encodePart(const QImage& rgb, int x, int width) {
    const int height = rgb.height();
    // Three bytes per pixel lead to column `x`. The stride stays that of the whole picture, so the
    // half is read in place: in a picture 1001 wide the right page starts at byte 1500 of each
    // row, and rows lie 3004 bytes apart.
    const std::uint8_t* first = rgb.constScanLine(0) + 3 * x;
    auto jpeg = encodeJpeg(first, width, height, static_cast<int>(rgb.bytesPerLine()));
    if (!jpeg)
        return std::nullopt;
    return PagePicture{std::move(*jpeg), width, height, false};
}

// The picture decoded into packed RGB: by libjpeg-turbo for a JPEG, by Qt's
// readers for anything else.
QImage decodeRgb(const std::vector<std::uint8_t>& picture, bool isJpeg, int width, int height) {
    if (isJpeg) {
        TjHandle handle(tjInitDecompress());
        QImage image(width, height, QImage::Format_RGB888);
        if (!handle || image.isNull())
            return {};
        // A non-zero result also covers warnings, after which there is still a picture to use;
        // only a fatal error drops it.
        if (tjDecompress2(handle.get(), picture.data(), static_cast<unsigned long>(picture.size()),
                          image.bits(), width, static_cast<int>(image.bytesPerLine()), height,
                          TJPF_RGB, TJFLAG_ACCURATEDCT) != 0 &&
            tjGetErrorCode(handle.get()) == TJERR_FATAL)
            return {};
        return image;
    }
    QImage image = QImage::fromData(picture.data(), static_cast<int>(picture.size()));
    if (image.isNull())
        return {};
    // encodePart counts three bytes per pixel, so whatever format the reader chose is converted
    // here.
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

std::optional<std::vector<std::uint8_t>> encodeJpeg(const std::uint8_t* rgb, int width, int height,
                                                    int stride) {
    TjHandle handle(tjInitCompress());
    if (!handle)
        return std::nullopt;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // 4:4:4 keeps the colour at full resolution, so compressing again does not blur coloured edges
    // further by subsampling.
    if (tjCompress2(handle.get(), rgb, width, stride, height, TJPF_RGB, &out, &outSize, TJSAMP_444,
                    kReencodeQuality, TJFLAG_ACCURATEDCT) != 0) {
        tjFree(out);
        return std::nullopt;
    }
    return takeBuffer(out, outSize);
}

namespace {
// The limit is on the area, not on each side: 16384 x 4096 just passes.
constexpr long long kMaxSpreadPixels = 8192LL * 8192;
} // namespace

std::optional<SpreadPages> cutSpread(const std::vector<std::uint8_t>& picture) {
    if (picture.empty())
        return std::nullopt;
    TjHandle header(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    // CMYK and YCCK JPEGs count as not JPEG here because TurboJPEG does not decode them to RGB;
    // Qt's readers get them instead. The range test on `subsampling` also guards its use as an
    // index into tjMCUWidth below.
    const bool isJpeg = header &&
                        tjDecompressHeader3(header.get(), picture.data(),
                                            static_cast<unsigned long>(picture.size()), &width,
                                            &height, &subsampling, &colourspace) == 0 &&
                        subsampling >= 0 && subsampling < TJ_NUMSAMP && colourspace != TJCS_CMYK &&
                        colourspace != TJCS_YCCK;
    QImage decoded;
    if (!isJpeg) {
        decoded = decodeRgb(picture, false, 0, 0);
        if (decoded.isNull())
            return std::nullopt;
        width = decoded.width();
        height = decoded.height();
    }
    // Two columns are the least that give both pages a width.
    if (width < 2 || height < 1)
        return std::nullopt;
    // A header may claim any size: a spread larger than Qt's readers would
    // take (256 MB as 32-bit pixels, 8192 x 8192) is no picture of a book.
    if (static_cast<long long>(width) * height > kMaxSpreadPixels)
        return std::nullopt;
    SpreadPages pages;
    pages.spreadWidth = width;
    pages.spreadHeight = height;
    const int leftWidth = width / 2;
    // The odd column of an uneven width goes to the right page.
    const int rightWidth = width - leftWidth;
    std::optional<PagePicture> left, right;
    if (isJpeg) {
        // Decoding the whole picture once tells a damaged JPEG from a good one
        // before any page of it is kept.
        decoded = decodeRgb(picture, true, width, height);
        if (decoded.isNull())
            return std::nullopt;
        // Column 0 is always a block edge, so the left page can be tried without a test.
        left = cropLossless(picture, 0, leftWidth, height);
        // With blocks 16 wide, a spread of 2048 splits at 1024 and can be cut, while one of 2000
        // splits at 1000, 8 columns into a block, and its right page is compressed again.
        if (leftWidth % tjMCUWidth[subsampling] == 0)
            right = cropLossless(picture, leftWidth, rightWidth, height);
    }
    // Each half falls back by itself, so one spread may pair a cut left page with a right page
    // compressed again. `decoded` is filled on both paths by now.
    if (!left)
        left = encodePart(decoded, 0, leftWidth);
    if (!right)
        right = encodePart(decoded, leftWidth, rightWidth);
    if (!left || !right)
        return std::nullopt;
    pages.left = std::move(*left);
    pages.right = std::move(*right);
    return pages;
}

} // namespace norvel::epub
