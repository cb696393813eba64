// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/page_layout.h"

#include "logic/book/book.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

namespace norvel::epub {
namespace {

// Two separate calculations that keep no state. placeHotspot scales a canvas rectangle to the
// pixels of the spread picture, picks the half that holds it and shifts it to that page's own
// origin. unitStarts looks for unit numbers in the hotspot texts through unitNumber and falls back
// to an even division when the marks do not form a full, rising series.
int toPixel(double value) {
    return static_cast<int>(std::lround(value));
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The unit number a text starts with ("Unit 2 ...", "UNIT Two: ..."), if any.
std::optional<int> unitNumber(std::string_view text) {
    static constexpr std::array<const char*, 12> kWords = {"one",  "two", "three",  "four",
                                                           "five", "six", "seven",  "eight",
                                                           "nine", "ten", "eleven", "twelve"};
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    const std::string head = lower(text.substr(0, 4));
    // "Unit 2" is the shortest text that passes: four letters, a space and one more character.
    // "Units 3" stops here because its fifth character is no space.
    if (head != "unit" || text.size() < 6 || !std::isspace(static_cast<unsigned char>(text[4])))
        return std::nullopt;
    text.remove_prefix(5);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    std::size_t length = 0;
    while (length < text.size() && std::isalnum(static_cast<unsigned char>(text[length])))
        ++length;
    const std::string word = lower(text.substr(0, length));
    // Six letters fit the longest words, "eleven" and "twelve", and also hold a number to 999999,
    // so std::stoi cannot overflow.
    if (word.empty() || word.size() > 6)
        return std::nullopt;
    if (std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::stoi(word);
    for (std::size_t i = 0; i < kWords.size(); ++i)
        if (word == kWords[i])
            return static_cast<int>(i) + 1;
    return std::nullopt;
}

} // namespace

Placement placeHotspot(const HotspotRect& canvas, int spreadWidth, int spreadHeight) {
    const double sx = static_cast<double>(spreadWidth) / book::kCanvasWidth;
    const double sy = static_cast<double>(spreadHeight) / book::kCanvasHeight;
    const double left = canvas.left * sx;
    const double right = canvas.right * sx;
    // Whole-number division on purpose: cutSpread halves the picture the same way, so a spread
    // 1001 wide has its right page start at column 500 in both.
    const double middle = spreadWidth / 2;
    const double onLeft = std::max(0.0, std::min(right, middle) - left);
    const double onRight = std::max(0.0, right - std::max(left, middle));
    Placement placement;
    placement.side = onRight > onLeft ? Side::Right : Side::Left;
    const double offset = placement.side == Side::Left ? 0.0 : middle;
    const double pageWidth = placement.side == Side::Left ? middle : spreadWidth - middle;
    // On a spread 1000 wide, a hotspot from 450 to 600 has 50 columns left and 100 right. It goes
    // to the right page, where -50 to 100 is cut to 0 to 100.
    const int x0 = toPixel(std::clamp(left - offset, 0.0, pageWidth));
    const int x1 = toPixel(std::clamp(right - offset, 0.0, pageWidth));
    const int y0 = toPixel(canvas.top * sy);
    const int y1 = toPixel(canvas.bottom * sy);
    // A hotspot that rounds to nothing still gets one pixel each way.
    placement.box = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    return placement;
}

std::vector<int> unitStarts(const std::vector<std::vector<std::string>>& textsBySpread, int units) {
    // Spreads count from 1, so 0 stands for a unit not found yet.
    std::vector<int> marked(static_cast<std::size_t>(units), 0);
    for (std::size_t s = 0; s < textsBySpread.size(); ++s)
        for (const std::string& text : textsBySpread[s]) {
            const std::optional<int> unit = unitNumber(text);
            // The first spread that names a unit keeps it; later mentions change nothing. The
            // range test must come before the indexing.
            if (unit && *unit >= 1 && *unit <= units && marked[*unit - 1] == 0)
                marked[*unit - 1] = static_cast<int>(s) + 1;
        }
    // The starts must strictly rise: 2, 5, 9 is accepted, while 2, 5, 5 falls through to the even
    // division.
    const bool allInOrder =
        std::all_of(marked.begin(), marked.end(), [](int s) { return s > 0; }) &&
        std::is_sorted(marked.begin(), marked.end()) &&
        std::adjacent_find(marked.begin(), marked.end()) == marked.end();
    if (allInOrder)
        return marked;
    const int spreads = static_cast<int>(textsBySpread.size());
    std::vector<int> starts;
    // With 13 spreads and 4 units, 12 are shared and the units start at 2, 5, 8 and 11. With 3
    // spreads and 4 units the larger count, 4, is used and the cap gives 2, 3, 3, 3.
    const int shared = std::max(spreads - 1, units);
    for (int u = 0; u < units; ++u)
        starts.push_back(std::min(spreads, 2 + u * shared / units));
    return starts;
}

} // namespace norvel::epub
