// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a picture as an uncompressed 24-bit BMP (bottom-up rows, no palette):
// the format that the viewer copies from at every paint.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace norvel::art {

QByteArray encodeBmp24(const QImage& image);
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace norvel::art
