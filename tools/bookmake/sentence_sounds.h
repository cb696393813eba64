// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound of every hotspot of a spread: cut from the teacher's recording of
// its page (or spread) when there is one that aligns, otherwise read by the
// speech synthesiser; either way trimmed and brought to one loudness.

#include "logic/book/hotspot_writer.h"
#include "tools/bookmake/recordings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace norvel::bookmake {

// A sentence is on the left page when its rectangle's centre lies left of this.
inline constexpr int kPageSplitX = 451;

// A cut this many times longer or shorter than its text predicts is doubted.
inline constexpr double kDoubtfulLength = 2.0;

struct SpreadSounds {
    std::vector<std::vector<std::uint8_t>> waves; // one WAVE per hotspot, in hotspot order
    std::vector<std::string> reports;             // recordings that could not be used, and why
    // Per hotspot, why its cut may hold another sentence's sound: the
    // kFlag... reasons of tools/bookrules/review_flags.h; empty when in no doubt.
    std::vector<std::vector<std::string>> flags;
};

// `recordings` null: every sentence is synthesised, and nothing is reported.
SpreadSounds makeSpreadSounds(int spread, const std::vector<WrittenHotspot>& hotspots,
                              const RecordingFolder* recordings, const std::string& language);

} // namespace norvel::bookmake
