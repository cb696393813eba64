// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/book/hotspot_writer.h"

#include "logic/book/book.h"
#include "logic/book/hotspot_names.h"

namespace norvel {

namespace {

// Builds a whole hotspot document as one string, for output that must hold nothing but well-formed
// markup around any text. writeHotspotDocument walks the spreads in ascending order of their
// number, since they come in a std::map, and numbers the hotspots of each from 0. Coordinates go
// through this helper, which writes the leading space itself and escapes nothing, as a decimal
// number needs none; hotspot texts go through escapeMarkup.
std::string attribute(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

} // namespace

// Looks at each source character once, so text that already holds "&lt;" comes out as "&amp;lt;"
// and reads back unchanged. Bytes of multi-byte UTF-8 characters match no case and are copied as
// they are.
std::string escapeMarkup(std::string_view text, bool apostrophe) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            if (apostrophe) {
                out += "&apos;";
                break;
            }
            [[fallthrough]];
        default:
            out += c;
        }
    }
    return out;
}

std::string writeHotspotDocument(const std::map<int, std::vector<WrittenHotspot>>& spreads) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>\n";
    for (const auto& [spread, hotspots] : spreads) {
        const std::string name = book::spreadElementName(spread);
        // The count equals the number of N_ elements that follow, also for an empty spread, which
        // gets m="0".
        xml += "  <" + name + ">\n    <info m=\"" + std::to_string(hotspots.size()) + "\"/>\n";
        for (std::size_t i = 0; i < hotspots.size(); ++i) {
            const WrittenHotspot& h = hotspots[i];
            xml += "    <" + hotspotElementName(static_cast<int>(i)) +
                   attribute("LEFT", h.rect.left) + attribute("TOP", h.rect.top) +
                   attribute("RIGHT", h.rect.right) + attribute("BOTTOM", h.rect.bottom) +
                   " TEXT=\"" + escapeMarkup(h.text) + "\"/>\n";
        }
        xml += "  </" + name + ">\n";
    }
    xml += "</book>\n";
    return xml;
}

} // namespace norvel
