// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the uncompressed bitmap layouts the program's own pictures use: a
// BITMAPINFOHEADER with 24 or 32 bits per pixel and no compression, rows
// bottom-up or top-down. Pixels come out as 0xFFRRGGBB words, the same values
// Qt's own reader gives for these files, so a caller can fill a QImage of
// format RGB32 directly. Every other layout is refused, and so is a file whose
// rows do not all lie inside the bytes; the caller may then hand the file to
// a general reader.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace norvel::bmp {

struct Layout {
    int width = 0;
    int height = 0; // always positive; see topDown
    int bitsPerPixel = 0;
    bool topDown = false;
    std::size_t pixelOffset = 0; // of the first stored row
    std::size_t rowBytes = 0;    // stored row length, padded to four bytes
};

// Pictures larger than this on either side are refused.
inline constexpr int kMaxSide = 16384;

std::optional<Layout> readLayout(std::span<const std::uint8_t> file);

// A rectangle of the picture, in picture coordinates (row 0 at the top).
struct Piece {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The part of `piece` that lies inside the picture; may be empty.
Piece clip(const Layout& layout, Piece piece);

// Writes the pixels of `piece` (already clipped) row by row into `dest`,
// whose rows are `destStride` words apart. `layout` must come from
// readLayout() on the same bytes.
void decodePiece(std::span<const std::uint8_t> file, const Layout& layout, const Piece& piece,
                 std::uint32_t* dest, std::size_t destStride);

} // namespace norvel::bmp
