// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/book/book.h"

namespace norvel::book {

std::string audioPackagePath(int spread) {
    return std::string(kContentFolder) + "YP" + std::to_string(spread) + ".dll";
}

std::string spreadElementName(int spread) {
    return "P" + std::to_string(2 * spread) + "-" + std::to_string(2 * spread + 1);
}

} // namespace norvel::book
