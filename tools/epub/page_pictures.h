// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spread picture cut into its two pages. A JPEG is cut without decoding
// where the cut falls on the boundary of its coding blocks (the left page
// always does); a page whose cut does not, and any picture that is no JPEG,
// is encoded afresh at high quality.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvel::epub {

inline constexpr int kReencodeQuality = 95;

struct PagePicture {
    std::vector<std::uint8_t> jpeg;
    int width = 0;
    int height = 0;
    bool lossless = false; // cut from the stored JPEG, not encoded afresh
};

struct SpreadPages {
    int spreadWidth = 0;
    int spreadHeight = 0;
    PagePicture left;  // columns 0 .. spreadWidth / 2 - 1
    PagePicture right; // the rest
};

// Nothing when the picture does not decode.
std::optional<SpreadPages> cutSpread(const std::vector<std::uint8_t>& picture);

// A JPEG of `rgb` (3 bytes a pixel, rows without padding) at the export's quality.
std::optional<std::vector<std::uint8_t>> encodeJpeg(const std::uint8_t* rgb, int width, int height,
                                                    int stride);

} // namespace norvel::epub
