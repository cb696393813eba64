// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small detector for UTF-16 text, so that a text file that lies where a
// video package should be is never rewritten.
//
// The bytes are taken for UTF-16 text when
//   - they start with a UTF-16 byte-order mark (FF FE or FE FF), or
//   - they hold at least one whole code unit and every whole code unit is an
//     ASCII character (tab, line feed, carriage return or 0x20..0x7E) in one
//     byte order throughout: low byte the character and high byte 0 (little
//     endian), or the other way round (big endian).
// A trailing odd byte is ignored. A video container's head holds zero bytes
// next to zero bytes or binary values, so it never passes.

#include <cstddef>
#include <cstdint>

namespace norvel {

bool looksLikeUtf16Text(const std::uint8_t* bytes, std::size_t size);

} // namespace norvel
