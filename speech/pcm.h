// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A mono recording as the speech analysis reads it.

#include <vector>

namespace norvel::bookaudio {

struct Pcm {
    int rate = 0;
    std::vector<float> samples; // mono, -1..1
};

} // namespace norvel::bookaudio
