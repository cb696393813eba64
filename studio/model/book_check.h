// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a teacher should look at before a book goes to the pupils, found in
// the book as it is being edited: spreads without a picture, packages that
// cannot be read, hotspots without text or sound.

#include "studio/model/studio_book.h"

#include <string>
#include <vector>

namespace norvel::studio {

struct Finding {
    int spread = 0;   // 0: the book as a whole
    int hotspot = -1; // from 0 in sound order, or -1: the spread as a whole
    std::string text; // in English
    // What it is: "damaged document", "damaged flags", "no picture",
    // "damaged audio", a hotspot's flag (see flagOf) or one the book maker
    // gave it (Hotspot::makeFlags), or "" for a line of the content check.
    std::string what;
};

std::vector<Finding> checkBook(const StudioBook& book);

// A line of the content check ("spread 3: hotspot 2 has no sound ...") with
// the spread and hotspot it names, where it names them.
Finding findingOfCheckLine(const std::string& line);

} // namespace norvel::studio
