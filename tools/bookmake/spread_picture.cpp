// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/spread_picture.h"

#include <QBuffer>
#include <QPainter>

namespace norvel::bookmake {
namespace {

// Builds the picture of a spread and turns it into JPEG bytes. placementOf alone decides where a
// page lies, and placePage draws by it, so words moved with the same placement land on their
// printed text.
const QColor kBackground(255, 255, 255);

QSize scaledSize(QSize page) {
    return page.scaled(kSpreadWidth / 2, kSpreadHeight, Qt::KeepAspectRatio);
}

void placePage(QPainter& painter, const QImage& page, int side) {
    const int half = kSpreadWidth / 2;
    if (page.isNull())
        return;
    // A page that already fits its half is drawn as it is, without resampling.
    const QImage scaled =
        page.size() == QSize(half, kSpreadHeight)
            ? page
            : page.scaled(half, kSpreadHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const PagePlacement at = placementOf(page.size(), side);
    painter.drawImage(at.dx, at.dy, scaled);
}

} // namespace

PagePlacement placementOf(QSize size, int side) {
    const QSize scaled = scaledSize(size);
    const int half = kSpreadWidth / 2;
    PagePlacement at;
    // A page of 1000 x 1000 becomes 902 x 902: scale 0.902, dx 0 on the left side or 902 on the
    // right, dy 119. The width test avoids dividing by zero.
    at.scale = size.width() > 0 ? static_cast<double>(scaled.width()) / size.width() : 1;
    at.dx = side * half + (half - scaled.width()) / 2;
    at.dy = (kSpreadHeight - scaled.height()) / 2;
    return at;
}

QImage composeSpread(const QImage& left, const QImage* right) {
    QImage spread(kSpreadWidth, kSpreadHeight, QImage::Format_RGB32);
    spread.fill(kBackground);
    QPainter painter(&spread);
    placePage(painter, left, 0);
    if (right)
        placePage(painter, *right, 1);
    // Painting must end before the image is handed out.
    painter.end();
    return spread;
}

std::vector<std::uint8_t> encodeJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", kJpegQuality))
        return {};
    return {bytes.begin(), bytes.end()};
}

bool isDecodableJpeg(const std::vector<std::uint8_t>& bytes) {
    // The cheap look at the first bytes turns away other data before a decode is tried.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
        return false;
    QImage image;
    return image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "JPG") &&
           !image.isNull();
}

} // namespace norvel::bookmake
