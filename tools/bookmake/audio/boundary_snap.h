// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which pause of a recording each sentence boundary falls in: the boundaries
// keep their order and no two share a pause, so one badly placed estimate
// cannot take its neighbour's pause.

#include "tools/bookmake/audio/speech_activity.h"

#include <optional>
#include <vector>

namespace norvel::bookaudio {

// For each expected boundary interval, in order, the index of its pause in
// `pauses` (sorted), or nothing when no pause is near enough to be worth it.
std::vector<std::optional<std::size_t>> choosePauses(const std::vector<Span>& expected,
                                                     const std::vector<Span>& pauses);

} // namespace norvel::bookaudio
