// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/page_image.h"

#include "logic/book/book.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <memory>
#include <turbojpeg.h>

namespace norvel {

namespace {

// A page picture is a few megapixels. Pictures far beyond that are refused
// before decoding: a progressive JPEG makes its decoder hold the whole
// picture's coefficients, whatever size it is asked to scale to.
constexpr qint64 kMaxSourcePixels = 32ll * 1024 * 1024;
// Megabytes any one decoded image may take.
constexpr int kAllocationLimitMb = 128;

enum class Direct { Decoded, Refused, NotThisWay };

struct TurboHandle {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// A colour JPEG whose size reaches `target` exactly at one of the decoder's
// own scales is decoded straight into the 32-bit picture at that scale. The
// result is what the general image reader gives for it, which asks the same
// library for the same scale and pixel layout.
Direct decodeJpeg(const QByteArray& bytes, QSize target, QImage& out) {
    const std::unique_ptr<void, TurboHandle> handle(tjInitDecompress());
    if (!handle)
        return Direct::NotThisWay;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling,
                            &colourspace) != 0)
        return Direct::NotThisWay;
    if (qint64(width) * height > kMaxSourcePixels)
        return Direct::Refused;
    if (colourspace != TJCS_YCbCr)
        return Direct::NotThisWay;
    for (const int denominator : {1, 2, 4, 8}) {
        const tjscalingfactor scale{1, denominator};
        if (TJSCALED(width, scale) != target.width() || TJSCALED(height, scale) != target.height())
            continue;
        QImage image(target, QImage::Format_RGB32);
        if (image.isNull())
            return Direct::Refused;
        // Format_RGB32 is B, G, R, 0xFF in memory here; the decoder sets the X byte to 0xFF.
        const int result =
            tjDecompress2(handle.get(), data, size, image.bits(), target.width(),
                          static_cast<int>(image.bytesPerLine()), target.height(), TJPF_BGRX, 0);
        // A warning (a cut-off file, say) leaves the missing rows grey, as the
        // general reader shows them too.
        if (result != 0 && tjGetErrorCode(handle.get()) != TJERR_WARNING)
            return Direct::Refused;
        out = std::move(image);
        return Direct::Decoded;
    }
    return Direct::NotThisWay;
}

QImage decodeWithReader(QByteArray& bytes, QSize target) {
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMb);
    const QSize source = reader.size();
    if (source.isValid() && qint64(source.width()) * source.height() > kMaxSourcePixels)
        return {};
    // Readers that scale while decoding (JPEG, by a power of two) then hand
    // out the picture at the target size directly.
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(target);
    QImage decoded;
    if (!reader.read(&decoded))
        return {};
    return decoded;
}

} // namespace

QImage decodePagePicture(QByteArray bytes, QSize target) {
    QImage image;
    switch (decodeJpeg(bytes, target, image)) {
    case Direct::Decoded:
        return image;
    case Direct::Refused:
        return {};
    case Direct::NotThisWay:
        break;
    }
    return decodeWithReader(bytes, target);
}

bool LoadPageImage(QImage& image, HMODULE module, std::uint16_t id, QSize target) {
    image = QImage();
    const auto bytes = findResource(module, book::kPictureType, id);
    if (!bytes)
        return false;
    if (!target.isValid() || target.isEmpty())
        target = QSize(book::kCanvasWidth, book::kCanvasHeight);
    // A private copy: the decoder never reads the module's mapped memory.
    image = decodePagePicture(QByteArray(reinterpret_cast<const char*>(bytes->data()),
                                         static_cast<qsizetype>(bytes->size())),
                              target);
    return true;
}

} // namespace norvel
