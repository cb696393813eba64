// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the textbook's content lives and how spread and hotspot numbers map
// onto files and resource ids. Spread n shows pages 2n and 2n + 1.

#include "logic/package/pe_names.h"

#include <cstdint>
#include <string>

namespace norvel::book {

inline constexpr int kCanvasWidth = 902;
inline constexpr int kCanvasHeight = 570;

inline constexpr int kLastSpread = 37;
inline constexpr int kFirstPage = 1;
inline constexpr int kLastPage = 75;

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

// "./BK/YP" + n + ".dll"
std::string audioPackagePath(int spread);
// "P" + 2n + "-" + (2n + 1), the spread's element in the hotspot document
std::string spreadElementName(int spread);

} // namespace norvel::book
