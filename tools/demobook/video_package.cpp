/*
 * Swaps the marker in the first byte and shifts the run after it, in place; both checks come
 * before the first write, so a refusal changes nothing.
 */
#include "tools/demobook/video_package.h"

#include "player/video_package_format.h"

namespace norvel::demo {

bool storeVideo(std::vector<std::uint8_t>& bytes, std::string* why) {
    if (bytes.size() <= 1 + video::kRunLength) {
        *why = "too short for a video package";
        return false;
    }
    if (bytes[0] != video::kPlayableMarker) {
        *why = "does not start with the playable marker";
        return false;
    }
    bytes[0] = video::kStoredMarker;
    // The cast wraps modulo 256, so adding the same shift restores each byte.
    for (std::size_t i = 1; i <= video::kRunLength; ++i) {
        bytes[i] = static_cast<std::uint8_t>(bytes[i] - video::kShift);
    }
    return true;
}

} // namespace norvel::demo
