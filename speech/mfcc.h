// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mel-frequency cepstra, the usual speech features: 25 ms Hamming windows every
// 10 ms, 26 mel bands up to 7.6 kHz, 13 coefficients (c0 included), each
// coefficient normalised to zero mean and unit variance over the signal so that
// two voices and two microphones become comparable.

#include "speech/pcm.h"

#include <array>
#include <vector>

namespace norvel::bookaudio {

constexpr int cepstra = 13;
constexpr double featureHop = 0.010; // seconds per frame
using Feature = std::array<float, cepstra>;

std::vector<Feature> mfcc(const Pcm& pcm);

} // namespace norvel::bookaudio
