// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sample rates recordings come at. A file may claim any rate; one far
// outside these would size the analysis windows (and their memory) by the claim.

namespace norvel::bookaudio {

constexpr int lowestRate = 1000;
constexpr int highestRate = 384000;

constexpr bool usableRate(int rate) {
    return rate >= lowestRate && rate <= highestRate;
}

} // namespace norvel::bookaudio
