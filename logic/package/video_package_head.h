// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head of a unit video package, byte 0 and the run after it (see
// video_package_format.h): whether it must change and how. The toggle
// (video_package.h) brings the head from the file and puts it back.

#include "logic/package/video_package_format.h"

#include <cstddef>
#include <cstdint>

namespace norvel::video {

enum class VideoPackageState { Playable, Stored };

inline constexpr std::size_t kHeadLength = 1 + kRunLength;

// Rewrites the kHeadLength bytes at `head` into `state` and says whether any
// byte changed. A head already in `state`, and one that reads as UTF-16 text
// (a file that is no package), are left as they are.
bool rewriteHead(std::uint8_t* head, VideoPackageState state);

} // namespace norvel::video
