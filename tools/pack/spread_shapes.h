// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the check needs to know of the hotspot document beyond the hotspots
// themselves: whether each spread has its element and a count element, so that
// "no spread element" and "zero hotspots" can be told apart.

#include <string>
#include <vector>

namespace norvel::pack {

struct SpreadShape {
    bool found = false;    // the spread element is there
    bool hasCount = false; // its first child carries "m"
    int m = 0;             // the count, read as atoi reads it
};

enum class DocumentShape { Unreadable, NoRoot, Read };

// Fills `shapes` for spreads 1 .. spreads when the document reads.
DocumentShape readSpreadShapes(const std::string& path, int spreads,
                               std::vector<SpreadShape>& shapes);

} // namespace norvel::pack
