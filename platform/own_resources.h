// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The executable's own resources: Qt resources addressed by number.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <span>

namespace norvel {

// ":/res/<TYPE>/<id>", e.g. ":/res/BITMAP/137"
QString ownResourcePath(const char* type, int id);
// Loaded afresh at every call; null when missing.
QImage loadBitmap(int id);
// Only the rectangle `piece` of the bitmap (clipped to it), loaded afresh at
// every call: a control that shows a piece of a large picture reads no more.
QImage loadBitmapPiece(int id, const QRect& piece);
// The icon resource `id` (a PNG), read by the built-in PNG reader alone: left
// to guess, Qt loads every image format plugin and its libraries to ask
// whether the file is theirs, before the first window shows.
QIcon loadIcon(int id);
// The bitmap file `bytes` (or the rectangle `piece` of it when given), as Qt's
// reader would give it.
QImage decodeBitmap(std::span<const std::uint8_t> bytes, const QRect* piece = nullptr);

} // namespace norvel
