// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookrules/review_file.h"

#include "logic/book/book.h"
#include "tools/bookrules/characters.h"
#include "tools/bookrules/hotspot_layout.h"

#include <charconv>
#include <sstream>

namespace norvel::bookmake {
namespace {

// Far more than a page holds; keeps a runaway file from making ids past the WAVE range.
constexpr std::size_t kMaxHotspotsPerSpread = 500;

constexpr const char* kHeader =
    "# The sentences of the book, one hotspot a line under its spread:\n"
    "# number, left, top, right, bottom (on the 902 x 570 canvas), text, separated by tabs.\n"
    "# Correct a text, move a rectangle, delete a line to drop its hotspot or add one\n"
    "# for a missed sentence, then give this file to make with --texts.\n";

// The carriage return counts as blank so that a file saved with CRLF line ends reads the same. A
// line feed never gets here, because getline has taken it off.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The result is a view into the caller's characters, not a copy, so it must not outlive them.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Takes the next field up to a tab or a run of spaces.
std::string_view nextField(std::string_view& rest) {
    // Dropping the blanks first makes any run of tabs and spaces one separator. A field is
    // therefore empty only when nothing is left on the line.
    rest = trimmed(rest);
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    return field;
}

} // namespace

// The sign may be a minus but not a plus, and blanks are refused. A number too large for an int
// comes back as an error code from from_chars, and "12x" stops before the end of the field, so
// both give nothing.
std::optional<int> wholeNumber(std::string_view field) {
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || field.empty())
        return std::nullopt;
    return value;
}

std::string writeReviewFile(const SpreadHotspots& hotspots, int spreads) {
    std::ostringstream out;
    out << kHeader;
    for (int n = 1; n <= spreads; ++n) {
        // The heading is written even for a spread without hotspots. The parser then makes an
        // empty list for it, which is not the same as a spread the file leaves out.
        out << "spread " << n << "\n";
        const auto it = hotspots.find(n);
        if (it == hotspots.end())
            continue;
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            const WrittenHotspot& h = it->second[i];
            // The text goes last because it holds spaces, which the parser takes as separators in
            // the fields before it.
            out << i << '\t' << h.rect.left << '\t' << h.rect.top << '\t' << h.rect.right << '\t'
                << h.rect.bottom << '\t' << h.text << "\n";
        }
    }
    return out.str();
}

std::optional<SpreadHotspots> parseReviewFile(const std::string& text, int spreads,
                                              std::string& error) {
    SpreadHotspots result;
    std::vector<WrittenHotspot>* current = nullptr;
    int currentSpread = 0;
    std::size_t lineNumber = 0;
    std::istringstream in(text);
    std::string raw;
    // The line number is captured by reference, so the message names the line being read at the
    // time of the call. The nullopt it returns converts to the function's own result.
    auto fault = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        // Comments and blank lines are counted too, so the number agrees with what a text editor
        // shows.
        ++lineNumber;
        std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#')
            continue;
        if (!isValidUtf8(line))
            return fault("not UTF-8 text");
        std::string_view rest = line;
        const std::string_view first = nextField(rest);
        if (first == "spread") {
            const auto n = wholeNumber(nextField(rest));
            if (!n || !trimmed(rest).empty())
                return fault("want \"spread N\"");
            if (*n < 1 || *n > spreads)
                return fault("no spread " + std::to_string(*n) + " (the book has spreads 1 to " +
                             std::to_string(spreads) + ")");
            if (result.count(*n))
                return fault("spread " + std::to_string(*n) + " is listed twice");
            currentSpread = *n;
            // Indexing creates the spread's empty list, so the check for a repeated spread has to
            // come before it. The pointer stays good while later spreads are added, because a
            // std::map does not move its elements.
            current = &result[*n];
            continue;
        }
        if (!current)
            return fault("a hotspot before the first \"spread N\" line");
        int values[4] = {};
        // The hotspot's number is never parsed: "new 10 20 200 60 Hello." is accepted, with the
        // rectangle 10, 20, 200, 60 and the text "Hello.".
        bool good = !first.empty();
        for (int& v : values) {
            const auto field = wholeNumber(nextField(rest));
            good = good && field.has_value();
            // The zero is only a filler for a bad field; `good` is false by then and the line is
            // refused before the rectangle is used.
            v = field.value_or(0);
        }
        const std::string_view sentence = trimmed(rest);
        if (!good || sentence.empty())
            return fault("want NUMBER LEFT TOP RIGHT BOTTOM TEXT");
        const HotspotRect rect{values[0], values[1], values[2], values[3]};
        // Right and bottom lie just outside the rectangle, so they may equal the canvas size,
        // while left and top may not.
        if (rect.left < 0 || rect.top < 0 || rect.right > book::kCanvasWidth ||
            rect.bottom > book::kCanvasHeight || rect.left >= rect.right || rect.top >= rect.bottom)
            return fault("rectangle is empty or not inside " + std::to_string(book::kCanvasWidth) +
                         " x " + std::to_string(book::kCanvasHeight));
        // The number in the message is the hotspot's place under its spread, counted from 0,
        // whatever number the line itself carries.
        for (std::size_t k = 0; k < current->size(); ++k)
            if (overlaps((*current)[k].rect, rect))
                return fault("rectangle overlaps hotspot " + std::to_string(k) + " of spread " +
                             std::to_string(currentSpread));
        if (current->size() >= kMaxHotspotsPerSpread)
            return fault("more than " + std::to_string(kMaxHotspotsPerSpread) +
                         " hotspots on one spread");
        std::string sentenceText(sentence);
        for (char& c : sentenceText) {
            // A tab inside the sentence becomes a space. The comparison below needs the unsigned
            // cast: where char is signed, the bytes of a letter such as "é" are negative and would
            // pass for control characters.
            if (c == '\t')
                c = ' ';
            else if (static_cast<unsigned char>(c) < 0x20)
                return fault("text holds a control character");
        }
        current->push_back({rect, std::move(sentenceText)});
    }
    return result;
}

} // namespace norvel::bookmake
