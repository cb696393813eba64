// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes a spread picture ("JPG", id) of a module into an image, scaled while
// decoding towards the canvas size where the image reader can do so.

#include "platform/module.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstdint>

namespace norvel {

// Empties `image` first. False when the resource is missing; true otherwise,
// also when the bytes do not decode (then `image` stays null). `target` is the
// size in device pixels the picture will be shown at: the canvas size unless
// the board is scaled.
bool LoadPageImage(QImage& image, HMODULE module, std::uint16_t id, QSize target = {});

// The picture file `bytes` decoded at `target` size (a JPEG straight at the
// decoder's own scale when one reaches it exactly, anything else by the image
// readers); null when the bytes do not decode or the picture is far too large.
QImage decodePagePicture(QByteArray bytes, QSize target);

} // namespace norvel
