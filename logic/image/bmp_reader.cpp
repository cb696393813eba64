// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/image/bmp_reader.h"

#include <algorithm>
#include <cstring>

namespace norvel::bmp {

namespace {

// Turns the bytes of an uncompressed bitmap into opaque 32-bit pixels. readLayout checks the
// headers and proves that all rows lie inside the file, clip cuts a requested rectangle to the
// picture, and decodePiece converts its rows. The calls must come in that order, because
// decodePiece checks nothing itself and relies on the other two for its bounds. No state is kept
// between calls.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;

// Does no range check: readLayout first makes sure that both headers are present. The casts before
// shifting keep a high top byte out of the sign bit of an int.
std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::uint16_t read16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

void rowFrom24(const std::uint8_t* src, std::uint32_t* dest, int count) {
    int x = 0;
    // Four pixels from three little-endian words at a time; the tail byte by byte.
    for (; x + 4 <= count; x += 4, src += 12) {
        // With bytes B0 G0 R0 B1, G1 R1 B2 G2, R2 B3 G3 R3, pixel 1 takes its blue from the top of
        // the first word and green and red from the bottom of the second. memcpy is used because a
        // source row need not be aligned for word access.
        std::uint32_t w[3];
        std::memcpy(w, src, sizeof w);
        dest[x] = 0xFF000000u | (w[0] & 0xFFFFFFu);
        dest[x + 1] = 0xFF000000u | (w[0] >> 24) | ((w[1] & 0xFFFFu) << 8);
        dest[x + 2] = 0xFF000000u | (w[1] >> 16) | ((w[2] & 0xFFu) << 16);
        dest[x + 3] = 0xFF000000u | (w[2] >> 8);
    }
    for (; x < count; ++x, src += 3)
        dest[x] = 0xFF000000u | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
}

void rowFrom32(const std::uint8_t* src, std::uint32_t* dest, int count) {
    // The fourth byte is reserved in this layout: the picture is opaque.
    std::memcpy(dest, src, std::size_t(count) * 4);
    for (int x = 0; x < count; ++x)
        dest[x] |= 0xFF000000u;
}

} // namespace

std::optional<Layout> readLayout(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const std::uint32_t offset = read32(file, 10);
    const std::size_t info = kFileHeaderSize;
    const auto width = static_cast<std::int32_t>(read32(file, info + 4));
    const auto height = static_cast<std::int32_t>(read32(file, info + 8));
    const std::uint16_t bits = read16(file, info + 14);
    if (read32(file, info) != kInfoHeaderSize || read16(file, info + 12) != 1 ||
        (bits != 24 && bits != 32) || read32(file, info + 16) != kUncompressed)
        return std::nullopt;
    // A height of INT32_MIN has no positive counterpart; the side limit refuses it.
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        return std::nullopt;

    Layout layout;
    layout.width = width;
    // Negating is free of overflow here, as the side limit has already refused INT32_MIN.
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    layout.bitsPerPixel = bits;
    // Rounds up to a multiple of four: 5 pixels of 24 bits are 15 bytes, stored as 16.
    layout.rowBytes = (std::size_t(width) * bits / 8 + 3) & ~std::size_t(3);
    layout.pixelOffset = offset;
    // Rows that start inside the headers, or end past the file, are no layout of ours.
    if (offset < kFileHeaderSize + kInfoHeaderSize || offset > file.size() ||
        (file.size() - offset) / layout.rowBytes < std::size_t(layout.height))
        return std::nullopt;
    // The division above counts the full rows left after the offset, so even the last row must
    // have its padding, and no product of file values can overflow.
    return layout;
}

Piece clip(const Layout& layout, Piece piece) {
    // With a picture 100 wide, left -10 and width 30 give left 0 and width 20. A piece starting at
    // 150 gets left 100 and width 0. The right edge is clamped to no less than the left, so a
    // width is never negative.
    const int left = std::clamp(piece.left, 0, layout.width);
    const int top = std::clamp(piece.top, 0, layout.height);
    // Sums in 64 bits: a piece may reach far beyond the picture.
    const auto right = std::clamp<std::int64_t>(std::int64_t(piece.left) + std::max(piece.width, 0),
                                                left, layout.width);
    const auto bottom = std::clamp<std::int64_t>(
        std::int64_t(piece.top) + std::max(piece.height, 0), top, layout.height);
    return {left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

void decodePiece(std::span<const std::uint8_t> file, const Layout& layout, const Piece& piece,
                 std::uint32_t* dest, std::size_t destStride) {
    const std::size_t pixelBytes = std::size_t(layout.bitsPerPixel) / 8;
    for (int y = 0; y < piece.height; ++y) {
        const int row = piece.top + y;
        // Bottom-up files store the lowest row first: in a picture 10 high, row 0 is stored row 9.
        const int stored = layout.topDown ? row : layout.height - 1 - row;
        const std::uint8_t* src = file.data() + layout.pixelOffset +
                                  std::size_t(stored) * layout.rowBytes +
                                  std::size_t(piece.left) * pixelBytes;
        // The stride counts 32-bit words, not bytes.
        std::uint32_t* line = dest + std::size_t(y) * destStride;
        if (layout.bitsPerPixel == 24)
            rowFrom24(src, line, piece.width);
        else
            rowFrom32(src, line, piece.width);
    }
}

} // namespace norvel::bmp
