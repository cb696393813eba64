// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the export needs of a unit video: that it is an MP4 file with H.264
// pictures (and AAC sound, if any), its size, its length and a poster, the
// first picture as a JPEG.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvel::epub {

struct VideoFacts {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> poster; // JPEG, width x height
};

// Nothing, and `why` says what is wrong, for anything else.
std::optional<VideoFacts> inspectUnitVideo(const std::vector<std::uint8_t>& mp4, std::string& why);

} // namespace norvel::epub
