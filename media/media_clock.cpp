// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/media_clock.h"

#include <chrono>

namespace norvel::media {

// Counts seconds from the steady clock's own arbitrary start, so only differences between readings
// mean anything.
double SteadyClock::now() const {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

} // namespace norvel::media
