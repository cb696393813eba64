// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the textbook's content lives and how spread and hotspot numbers map
// onto files and resource ids. Spread n shows pages 2n and 2n + 1.

#include "logic/package/pe_names.h"

#include <cstdint>
#include <functional>
#include <string>

namespace norvel::book {

inline constexpr int kCanvasWidth = 902;
inline constexpr int kCanvasHeight = 570;

// A book is as long as its page package: its last spread is the last of the
// pictures 11000, 11001, ... that follow one another without a gap. A page
// package that is missing or holds no picture 11000 gives the last spread of
// the school's own book, 37 (pages 2 to 75), as it always did.
inline constexpr int kDefaultLastSpread = 37;
// The longest book: 200 spreads, pages 2 to 401.
inline constexpr int kMaxSpreads = 200;
inline constexpr int kFirstPage = 1;

// Relative on purpose: content is found beside the executable's current directory.
inline constexpr const char* kContentFolder = "./BK/";
inline constexpr const char* kPagePackage = "./BK/BK.dll";
inline constexpr const char* kHotspotDocument = "./BK/UserInfo.dll";

inline constexpr const char* kPictureType = "JPG";
inline constexpr const char* kSoundType = pe::kWaveType;

inline constexpr std::uint16_t pictureId(int spread) {
    return static_cast<std::uint16_t>(10999 + spread);
}
inline constexpr std::uint16_t sentenceSoundId(int hotspot) {
    return static_cast<std::uint16_t>(14000 + hotspot);
}

// The last spread of a book whose page package holds a picture with id `id`
// exactly when hasPicture(id).
int lastSpreadOf(const std::function<bool(std::uint16_t id)>& hasPicture);

// The last page of a book that ends with spread `lastSpread`: 2 * lastSpread + 1.
inline constexpr int lastPage(int lastSpread) {
    return 2 * lastSpread + 1;
}

// "./BK/YP" + n + ".dll"
std::string audioPackagePath(int spread);
// "P" + 2n + "-" + (2n + 1), the spread's element in the hotspot document
std::string spreadElementName(int spread);

} // namespace norvel::book
