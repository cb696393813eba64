// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer reads its board scale from the environment: whatever the text,
// it is refused or read as a factor within bounds that writes back the same.

#include "logic/board/board_scale.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto factor = norvel::launch::parseBoardScale(text);
    if (!factor)
        return 0;
    if (!(*factor >= 0.5 && *factor <= 4.0))
        std::abort();
    const auto again = norvel::launch::parseBoardScale(norvel::launch::formatBoardScale(*factor));
    // Written in hundredths: half a hundredth off at most.
    if (!again || std::abs(*again - *factor) > 0.005 + 1e-9)
        std::abort();
    return 0;
}
