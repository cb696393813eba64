// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/package/utf16_text.h"

namespace norvel {

namespace {

bool isAsciiTextByte(std::uint8_t b) {
    return b == 0x09 || b == 0x0A || b == 0x0D || (b >= 0x20 && b <= 0x7E);
}

// Every whole code unit has a zero at `zeroAt` (0 or 1) and a text byte in the other half.
bool asciiInOneOrder(const std::uint8_t* bytes, std::size_t units, std::size_t zeroAt) {
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint8_t* unit = bytes + 2 * i;
        if (unit[zeroAt] != 0 || !isAsciiTextByte(unit[1 - zeroAt]))
            return false;
    }
    return true;
}

} // namespace

bool looksLikeUtf16Text(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size < 2)
        return false;
    if ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))
        return true;
    const std::size_t units = size / 2;
    return asciiInOneOrder(bytes, units, 1) || asciiInOneOrder(bytes, units, 0);
}

} // namespace norvel
