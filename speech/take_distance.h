// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a pupil's take lies from the sentence it repeats: the mean cepstral
// distance per frame of the sentence along the best time warp of the two.

#include "speech/pcm.h"

#include <optional>

namespace norvel::bookaudio {

// Nothing when either is too short to give a single frame.
std::optional<double> takeDistance(const Pcm& sentence, const Pcm& take);

} // namespace norvel::bookaudio
