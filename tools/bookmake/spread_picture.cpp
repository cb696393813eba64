// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/spread_picture.h"

#include <QBuffer>
#include <QPainter>

namespace norvel::bookmake {
namespace {

const QColor kBackground(255, 255, 255);

void placePage(QPainter& painter, const QImage& page, int x) {
    const int half = kSpreadWidth / 2;
    if (page.isNull())
        return;
    const QImage scaled =
        page.size() == QSize(half, kSpreadHeight)
            ? page
            : page.scaled(half, kSpreadHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(x + (half - scaled.width()) / 2, (kSpreadHeight - scaled.height()) / 2,
                      scaled);
}

} // namespace

QImage composeSpread(const QImage& left, const QImage* right) {
    QImage spread(kSpreadWidth, kSpreadHeight, QImage::Format_RGB32);
    spread.fill(kBackground);
    QPainter painter(&spread);
    placePage(painter, left, 0);
    if (right)
        placePage(painter, *right, kSpreadWidth / 2);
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
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
        return false;
    QImage image;
    return image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "JPG") &&
           !image.isNull();
}

} // namespace norvel::bookmake
