// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/model/book_check.h"

#include <algorithm>

namespace norvel::studio {

namespace {

// The decimal number right after `word` in `line`, or -1.
int numberAfter(const std::string& line, const std::string& word) {
    // Only the first place where `word` occurs counts: "spread 12: ..." searched for "spread "
    // gives 12.
    const auto at = line.find(word);
    if (at == std::string::npos)
        return -1;
    std::size_t i = at + word.size();
    int value = 0, digits = 0;
    // Stopping after six digits keeps the value within an int: "1234567" is read as 123456.
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 6) {
        value = value * 10 + (line[i++] - '0');
        ++digits;
    }
    return digits > 0 ? value : -1;
}

} // namespace

// Findings come out in book order: those of the whole book first, then spread by spread, a
// spread's own before those of its hotspots. One hotspot can give several: its flag and each doubt
// of the book maker.
std::vector<Finding> checkBook(const StudioBook& book) {
    std::vector<Finding> out;
    if (!book.flagsFault().empty())
        out.push_back({0, -1, book.flagsFault(), "damaged flags"});
    if (book.documentState() == FileState::Damaged)
        out.push_back({0, -1, "The hotspot document is damaged: its hotspots are not shown.",
                       "damaged document"});
    for (int n = 1; n <= book.spreadCount(); ++n) {
        const Spread& spread = book.spread(n);
        if (!spread.picture)
            out.push_back({n, -1, "No picture.", "no picture"});
        if (spread.audio == FileState::Damaged)
            out.push_back({n, -1, "The audio package is damaged: its sounds are not played.",
                           "damaged audio"});
        for (int i = 0; i < static_cast<int>(spread.hotspots.size()); ++i) {
            const Hotspot& hotspot = spread.hotspots[static_cast<std::size_t>(i)];
            const std::string flag = flagOf(hotspot);
            // The text counts hotspots from 1 while the finding keeps the index from 0: index 2
            // reads "Hotspot 3".
            if (!flag.empty())
                out.push_back({n, i, "Hotspot " + std::to_string(i + 1) + ": " + flag + ".", flag});
            for (const std::string& doubt : hotspot.makeFlags)
                out.push_back(
                    {n, i, "Hotspot " + std::to_string(i + 1) + ": " + doubt + ".", doubt});
        }
    }
    return out;
}

Finding findingOfCheckLine(const std::string& line) {
    Finding finding;
    finding.text = line;
    // A line that does not begin with "spread " keeps spread 0 and hotspot -1, so it stands for
    // the whole book.
    if (line.rfind("spread ", 0) == 0) {
        // Where no number follows, the -1 is raised to 0, the book as a whole.
        finding.spread = std::max(0, numberAfter(line, "spread "));
        finding.hotspot = numberAfter(line, ": hotspot ");
    }
    return finding;
}

} // namespace norvel::studio
