// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The on-disk states of a unit video package. The playable state is the plain
// MP4 file; the stored state replaces byte 0 by a marker and shifts the next
// kRunLength bytes down by kShift (mod 256), so the file is no valid video.
// The demo-book generator writes packages with these constants and the toggle
// reads them: change them together or stored packages stop playing.

#include <cstddef>
#include <cstdint>

namespace norvel::video {

// An MP4 file starts with the 32-bit big-endian size of its ftyp box, whose
// high byte is 0.
inline constexpr std::uint8_t kPlayableMarker = 0x00;
inline constexpr std::uint8_t kStoredMarker = 0x4E;
// 1 + kRunLength stays within the first 512 bytes: the head of a package lies
// in one disk sector.
inline constexpr std::size_t kRunLength = 255;
inline constexpr std::uint8_t kShift = 0x6B;

inline constexpr int kUnitCount = 6;

// "./BK/51.dll" for Unit One ... "./BK/56.dll" for Unit Six.
inline constexpr const char* kUnitPackages[kUnitCount] = {
    "./BK/51.dll", "./BK/52.dll", "./BK/53.dll", "./BK/54.dll", "./BK/55.dll", "./BK/56.dll",
};

} // namespace norvel::video
