// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/artwork/bmp_writer.h"

#include <QFile>
#include <QSaveFile>

namespace norvel::art {

namespace {

// Encodes a picture as BMP bytes in memory and, separately, saves bytes to a file. put16 and put32
// append numbers low byte first whatever the host's byte order, and encodeBmp24 builds its 54
// header bytes with them before adding the pixel rows. writeFile knows nothing of the format.
void put16(QByteArray& out, quint16 v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void put32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) {
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

} // namespace

QByteArray encodeBmp24(const QImage& source) {
    // Gives 32 bits per pixel, which the QRgb cast in the row loop relies on.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Rounds each row up to a multiple of 4 bytes: a width of 5 gives 15, then 18 & ~3 = 16, so
    // one zero byte is added.
    const int rowBytes = (width * 3 + 3) & ~3;
    const quint32 pixelBytes = static_cast<quint32>(rowBytes) * static_cast<quint32>(height);

    QByteArray out;
    out.reserve(54 + static_cast<int>(pixelBytes));
    // BITMAPFILEHEADER
    out.append("BM", 2);
    put32(out, 54 + pixelBytes);
    put32(out, 0);
    put32(out, 54);
    // BITMAPINFOHEADER
    put32(out, 40);
    put32(out, static_cast<quint32>(width));
    put32(out, static_cast<quint32>(height)); // positive: bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // BI_RGB
    put32(out, pixelBytes);
    put32(out, 3780); // 96 dpi
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);

    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int written = 0;
        for (int x = 0; x < width; ++x) {
            out.append(static_cast<char>(qBlue(line[x])));
            out.append(static_cast<char>(qGreen(line[x])));
            out.append(static_cast<char>(qRed(line[x])));
            written += 3;
        }
        for (; written < rowBytes; ++written) {
            out.append('\0');
        }
    }
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // Writes to a temporary file that replaces the target only on commit(), which also returns
    // false if an earlier write failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(bytes);
    return file.commit();
}

} // namespace norvel::art
