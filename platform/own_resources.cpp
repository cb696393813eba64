// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/own_resources.h"

#include "logic/image/bmp_reader.h"

#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <limits>
#include <span>

namespace norvel {

namespace {

// A null piece asks for the whole bitmap.
QImage readBitmap(int id, const QRect* piece) {
    const QResource resource(ownResourcePath("BITMAP", id));
    if (!resource.isValid())
        return {};
    // An uncompressed resource is read where it lies in the program's image.
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return decodeBitmap({resource.data(), static_cast<std::size_t>(resource.size())}, piece);
    // Named so that the unpacked bytes live until decoding is done; the span only points into
    // them.
    const QByteArray unpacked = resource.uncompressedData();
    return decodeBitmap({reinterpret_cast<const std::uint8_t*>(unpacked.constData()),
                         static_cast<std::size_t>(unpacked.size())},
                        piece);
}

} // namespace

// The uncompressed layouts our resources use are read directly; anything else
// goes to Qt's reader, cropped after.
QImage decodeBitmap(std::span<const std::uint8_t> bytes, const QRect* piece) {
    const auto layout = bmp::readLayout(bytes);
    if (!layout) {
        // Qt's reader takes the length as an int, so a longer input is refused rather than cut by
        // the cast.
        if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
            return {};
        QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
        if (piece == nullptr)
            return image;
        // A piece partly outside yields just the overlap: x 90, width 20 in an image 100 wide
        // gives 10 columns. Without any overlap the rectangle is null, and QImage::copy would take
        // that as the whole image, hence the empty test.
        const QRect inside = piece->intersected(image.rect());
        return inside.isEmpty() ? QImage() : image.copy(inside);
    }
    bmp::Piece wanted{0, 0, layout->width, layout->height};
    if (piece != nullptr)
        wanted = bmp::clip(*layout, {piece->x(), piece->y(), piece->width(), piece->height()});
    // Nothing of the piece lies in the bitmap, so the result is a null image, as on the path
    // through Qt's reader.
    if (wanted.width == 0 || wanted.height == 0)
        return {};
    QImage image(wanted.width, wanted.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // The row step is passed in 32-bit pixels, not bytes: 40 bytes per line become 10.
    bmp::decodePiece(bytes, *layout, wanted, reinterpret_cast<std::uint32_t*>(image.bits()),
                     static_cast<std::size_t>(image.bytesPerLine()) / 4);
    return image;
}

// The type goes into the path as given, and resource paths are case-sensitive, so callers pass it
// in capitals.
QString ownResourcePath(const char* type, int id) {
    return QStringLiteral(":/res/%1/%2").arg(QString::fromLatin1(type)).arg(id);
}

QImage loadBitmap(int id) {
    return readBitmap(id, nullptr);
}

QImage loadBitmapPiece(int id, const QRect& piece) {
    return readBitmap(id, &piece);
}

QIcon loadIcon(int id) {
    QImageReader reader(ownResourcePath("ICON", id), "png");
    // With detection off only the PNG reader is tried; data it cannot read ends as an empty icon.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace norvel
