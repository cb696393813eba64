// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookrules/review_flags.h"

#include "logic/book/book.h"
#include "tools/bookrules/review_file.h"

#include <sstream>
#include <string_view>

namespace norvel::bookmake {
namespace {

// Far more than a page holds, as in the sentences file.
constexpr int kMaxHotspotsPerSpread = 500;

constexpr const char* kHeader =
    "# Hotspots to check: spread, number (as in sentences.txt), reason and text, by tabs.\n";

// A tab left in a reason would push its tail into the text field, and a line break would start a
// new record.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return s;
}

// The next tab-separated field; the last one takes the rest of the line.
std::string_view nextField(std::string_view& rest, bool last) {
    // The last field ignores tabs, so any the text holds stay in it.
    const std::size_t tab = last ? std::string_view::npos : rest.find('\t');
    const std::string_view field = rest.substr(0, tab);
    // The tab is taken off with its field, so two tabs in a row give an empty field. Once the line
    // is used up, further fields come out empty: "3<TAB>7" reads as spread 3, place 7 and then
    // fails for having no reason.
    rest.remove_prefix(tab == std::string_view::npos ? rest.size() : tab + 1);
    return field;
}

} // namespace

std::string writeFlagsFile(const std::vector<HotspotFlag>& flags) {
    std::ostringstream out;
    out << kHeader;
    for (const HotspotFlag& flag : flags)
        out << flag.spread << '\t' << flag.number << '\t' << oneLine(flag.reason) << '\t'
            << oneLine(flag.text) << '\n';
    return out.str();
}

std::optional<std::vector<HotspotFlag>> parseFlagsFile(const std::string& text,
                                                       std::string& error) {
    std::vector<HotspotFlag> flags;
    std::istringstream in(text);
    std::string raw;
    // The count goes up in the loop header so that skipped lines are counted as well.
    for (std::size_t lineNumber = 1; std::getline(in, raw); ++lineNumber) {
        std::string_view line = raw;
        // Nothing else is trimmed, so a blank beside a number makes it fail.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto fault = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        if (line.find('\t') == std::string_view::npos)
            return fault("not spread, number, reason and text separated by tabs");
        // Each call moves `line` past the field it returns, so these four must stay in the order
        // of the columns.
        const auto spread = wholeNumber(nextField(line, false));
        const auto place = wholeNumber(nextField(line, false));
        const std::string_view reason = nextField(line, false);
        const std::string_view said = nextField(line, true);
        if (!spread || *spread < 1 || *spread > book::kMaxSpreads)
            return fault("the spread is not a number from 1 to " +
                         std::to_string(book::kMaxSpreads));
        // Only the general limit is checked, 0 to 499 here, as the book's actual hotspots are not
        // known to this function.
        if (!place || *place < 0 || *place >= kMaxHotspotsPerSpread)
            return fault("the hotspot number is not a number from 0 to " +
                         std::to_string(kMaxHotspotsPerSpread - 1));
        // An empty text is accepted; an empty reason is not.
        if (reason.empty())
            return fault("no reason");
        // The strings are copied because the views point into `raw`, which the next line
        // overwrites.
        flags.push_back({*spread, *place, std::string(reason), std::string(said)});
    }
    return flags;
}

} // namespace norvel::bookmake
