// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/package/video_package_head.h"

#include "logic/package/utf16_text.h"

namespace norvel::video {

bool rewriteHead(std::uint8_t* head, VideoPackageState state) {
    // The detector looks at the head only, so the decision costs the same for
    // every package size.
    if (looksLikeUtf16Text(head, kHeadLength))
        return false;
    const bool playable = head[0] == kPlayableMarker;
    if (playable == (state == VideoPackageState::Playable))
        return false;
    if (state == VideoPackageState::Playable) {
        head[0] = kPlayableMarker;
        for (std::size_t i = 1; i <= kRunLength; ++i)
            head[i] = static_cast<std::uint8_t>(head[i] + kShift);
    } else {
        head[0] = kStoredMarker;
        for (std::size_t i = 1; i <= kRunLength; ++i)
            head[i] = static_cast<std::uint8_t>(head[i] - kShift);
    }
    return true;
}

} // namespace norvel::video
