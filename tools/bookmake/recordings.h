// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teacher's recordings folder: "page-NNN.*" reads one page, "spread-NN.*"
// a whole spread, in any format the decoder opens (WAV, MP3, FLAC, OGG).

#include <map>
#include <string>

namespace norvel::bookmake {

struct RecordingFolder {
    std::map<int, std::string> pages;   // book page -> file
    std::map<int, std::string> spreads; // spread -> file
};

// Entries are matched by name, whatever they are; of two for one page the
// first in name order wins.
RecordingFolder scanRecordings(const std::string& folder);

// "page-012", "spread-06": how a report names a recording that is not there.
std::string pageRecordingName(int page);
std::string spreadRecordingName(int spread);

} // namespace norvel::bookmake
