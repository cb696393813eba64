#include "content/page_image.h"

#include "content/book.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace norvel {

namespace {

// A page picture is a few megapixels. Pictures far beyond that are refused
// before decoding: a progressive JPEG makes its decoder hold the whole
// picture's coefficients, whatever size it is asked to scale to.
constexpr qint64 kMaxSourcePixels = 32ll * 1024 * 1024;
// Megabytes any one decoded image may take.
constexpr int kAllocationLimitMb = 128;

} // namespace

bool LoadPageImage(QImage& image, HMODULE module, std::uint16_t id, QSize target) {
    image = QImage();
    const auto bytes = findResource(module, book::kPictureType, id);
    if (!bytes)
        return false;

    // A private copy: the decoder never reads the module's mapped memory.
    QByteArray copy(reinterpret_cast<const char*>(bytes->data()),
                    static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return true;
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMb);
    const QSize source = reader.size();
    if (source.isValid() && qint64(source.width()) * source.height() > kMaxSourcePixels)
        return true;
    // Readers that scale while decoding (JPEG, by a power of two) then hand
    // out the picture at canvas size directly.
    if (!target.isValid() || target.isEmpty())
        target = QSize(book::kCanvasWidth, book::kCanvasHeight);
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(target);
    QImage decoded;
    if (reader.read(&decoded))
        image = std::move(decoded);
    return true;
}

} // namespace norvel
