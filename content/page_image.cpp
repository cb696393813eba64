// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/page_image.h"

#include "logic/book/book.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstring>
#include <memory>
#include <pixman.h>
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
    // A reader that cannot scale while it decodes (or would not) gives the
    // picture at its own size: it is brought to the size asked for here.
    if (target.isValid() && !target.isEmpty() && !decoded.isNull() && decoded.size() != target)
        decoded = decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

int jpegScaleEighths(QSize source, QSize target) {
    for (int n = 1; n < 16; ++n) {
        const tjscalingfactor scale{n, 8};
        if (TJSCALED(source.width(), scale) >= target.width() &&
            TJSCALED(source.height(), scale) >= target.height())
            return n;
    }
    return 16;
}

PagePictureDecoder::PagePictureDecoder() : m_hDecoder(tjInitDecompress()) {}

PagePictureDecoder::~PagePictureDecoder() {
    if (m_hDecoder)
        tjDestroy(m_hDecoder);
}

void PagePictureDecoder::clear() {
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_bHeld = false;
    m_picture = QImage();
    m_scratch = QImage();
}

const QImage& PagePictureDecoder::picture(HMODULE module, std::uint16_t id, QSize target) {
    const auto bytes = findResource(module, book::kPictureType, id);
    if (!bytes) {
        clear();
        return m_picture;
    }
    return decode(bytes->data(), bytes->size(), target);
}

const QImage& PagePictureDecoder::decode(const std::uint8_t* data, std::size_t size, QSize target) {
    if (!target.isValid() || target.isEmpty())
        target = QSize(book::kCanvasWidth, book::kCanvasHeight);
    if (m_bHeld && target == m_target && size == m_bytes.size() &&
        (size == 0 || std::memcmp(data, m_bytes.data(), size) == 0))
        return m_picture;
    m_bHeld = false;
    m_bytes.assign(data, data + size);
    m_target = target;
    ++m_nDecodes;
    if (!decodeJpeg(data, size, target)) {
        m_scratch = QImage();
        m_picture = decodePagePicture(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), target);
    }
    m_bHeld = true;
    return m_picture;
}

namespace {

// A 32-bit image the size asked for: `image` itself when it has that size and
// no other holder, so that its memory is written again rather than fresh
// memory faulted in.
bool reuseOrMake(QImage& image, QSize size) {
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = QImage(size, QImage::Format_RGB32);
    return !image.isNull();
}

struct PixmanImage {
    explicit PixmanImage(QImage& image)
        : handle(pixman_image_create_bits(PIXMAN_x8r8g8b8, image.width(), image.height(),
                                          reinterpret_cast<uint32_t*>(image.bits()),
                                          static_cast<int>(image.bytesPerLine()))) {}
    ~PixmanImage() {
        if (handle)
            pixman_image_unref(handle);
    }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    pixman_image_t* handle;
};

// `from` resampled over the whole of `to`, bilinearly, the edges repeated.
bool resample(QImage& from, QImage& to) {
    PixmanImage source(from);
    PixmanImage target(to);
    if (!source.handle || !target.handle)
        return false;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform,
                                pixman_double_to_fixed(double(from.width()) / to.width()),
                                pixman_double_to_fixed(double(from.height()) / to.height()));
    if (!pixman_image_set_transform(source.handle, &transform) ||
        !pixman_image_set_filter(source.handle, PIXMAN_FILTER_BILINEAR, nullptr, 0))
        return false;
    pixman_image_set_repeat(source.handle, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, source.handle, nullptr, target.handle, 0, 0, 0, 0, 0, 0,
                             to.width(), to.height());
    return true;
}

} // namespace

bool PagePictureDecoder::decodeJpeg(const std::uint8_t* data, std::size_t size, QSize target) {
    if (!m_hDecoder || size == 0)
        return false;
    const auto length = static_cast<unsigned long>(size);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(m_hDecoder, data, length, &width, &height, &subsampling,
                            &colourspace) != 0 ||
        colourspace != TJCS_YCbCr)
        return false;
    if (qint64(width) * height > kMaxSourcePixels) {
        // Refused, not handed to another reader.
        m_picture = QImage();
        m_scratch = QImage();
        return true;
    }
    const int eighths = jpegScaleEighths(QSize(width, height), target);
    const tjscalingfactor scale{eighths, 8};
    const QSize decoded(TJSCALED(width, scale), TJSCALED(height, scale));
    const bool exact = decoded == target;
    QImage& into = exact ? m_picture : m_scratch;
    if (!reuseOrMake(into, decoded)) {
        m_picture = QImage();
        return true;
    }
    // Format_RGB32 is B, G, R, 0xFF in memory here; the decoder sets the X byte to 0xFF.
    const int result =
        tjDecompress2(m_hDecoder, data, length, into.bits(), decoded.width(),
                      static_cast<int>(into.bytesPerLine()), decoded.height(), TJPF_BGRX, 0);
    // A warning (a cut-off file, say) leaves the missing rows grey, as the
    // general reader shows them too.
    if (result != 0 && tjGetErrorCode(m_hDecoder) != TJERR_WARNING) {
        m_picture = QImage();
        return true;
    }
    m_nScaleEighths = eighths;
    if (exact) {
        m_scratch = QImage();
        return true;
    }
    if (!reuseOrMake(m_picture, target) || !resample(m_scratch, m_picture))
        m_picture = QImage();
    return true;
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
