#pragma once
// Decodes a spread picture ("JPG", id) of a module into an image, scaled while
// decoding towards the canvas size where the image reader can do so.

#include "platform/module.h"

#include <QImage>
#include <cstdint>

namespace norvel {

// Empties `image` first. False when the resource is missing; true otherwise,
// also when the bytes do not decode (then `image` stays null). `target` is the
// size in device pixels the picture will be shown at: the canvas size unless
// the board is scaled.
bool LoadPageImage(QImage& image, HMODULE module, std::uint16_t id, QSize target = {});

} // namespace norvel
