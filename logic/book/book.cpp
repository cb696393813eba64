// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/book/book.h"

namespace norvel::book {

// Finds the book's length by probing picture ids upward until one is missing, and builds the names
// that follow from a spread number.
int lastSpreadOf(const std::function<bool(std::uint16_t id)>& hasPicture) {
    int last = 0;
    // The bound is tested first, so hasPicture is never asked beyond id 11199, spread 200.
    while (last < kMaxSpreads && hasPicture(pictureId(last + 1)))
        ++last;
    return last > 0 ? last : kDefaultLastSpread;
}

std::string audioPackagePath(int spread) {
    return std::string(kContentFolder) + "YP" + std::to_string(spread) + ".dll";
}

std::string spreadElementName(int spread) {
    return "P" + std::to_string(2 * spread) + "-" + std::to_string(2 * spread + 1);
}

} // namespace norvel::book
