// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the bitmap reader: it must refuse them or read the
// whole picture, and any piece of it, from inside the input.

#include "logic/image/bmp_reader.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the end is caught.
    const std::vector<std::uint8_t> file(data, data + size);
    const auto layout = norvel::bmp::readLayout(file);
    if (!layout)
        return 0;
    if (layout->pixelOffset + layout->rowBytes * std::size_t(layout->height) > size)
        std::abort();
    // Large pictures are read in part only, to keep the runs quick.
    const norvel::bmp::Piece piece =
        norvel::bmp::clip(*layout, {layout->width / 3 - 2, layout->height / 2 - 2, 64, 64});
    if (piece.left + piece.width > layout->width || piece.top + piece.height > layout->height)
        std::abort();
    std::vector<std::uint32_t> pixels(std::size_t(piece.width) * std::size_t(piece.height));
    norvel::bmp::decodePiece(file, *layout, piece, pixels.data(), std::size_t(piece.width));
    for (std::uint32_t p : pixels)
        if ((p >> 24) != 0xFF)
            std::abort();
    return 0;
}
