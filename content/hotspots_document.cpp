// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/hotspots_document.h"

#include "content/gbk_text.h"
#include "content/large_stack.h"
#include "logic/book/book.h"
#include "logic/book/decimal.h"
#include "logic/book/hotspot_names.h"

#include <tinyxml.h>

namespace norvel {

namespace {

// The parser recurses once per nesting level, up to about 250 bytes a level
// (its library is not instrumented, so sanitizer builds need no more), and
// every element it makes walks up to the document: a deep document costs the
// square of its depth. Both are bounded through the number of elements, which
// bounds the depth; a document of the book has one or two thousand.
constexpr std::size_t kStackPerElement = 512;
constexpr std::size_t kInlineElements = 2000;   // fits the caller's stack comfortably
constexpr std::size_t kMaxElements = 10000;     // at worst half a second of parsing
constexpr std::size_t kStackReserve = 4u << 20; // for the frames around the recursion

// The first element named hotspotElementName(i) among the siblings after the
// count element, for every i below both m and the number of those siblings
// (the read stops at the first i without one, so larger i never matter).
// One pass instead of a search per i keeps a long document from costing the
// square of its length.
std::vector<const TiXmlElement*> hotspotElements(const TiXmlElement* count, int m) {
    std::size_t siblings = 0;
    for (const TiXmlElement* e = count->NextSiblingElement(); e; e = e->NextSiblingElement())
        ++siblings;
    std::vector<const TiXmlElement*> byIndex(std::min(siblings, static_cast<std::size_t>(m)),
                                             nullptr);
    for (const TiXmlElement* e = count->NextSiblingElement(); e; e = e->NextSiblingElement()) {
        const auto index = hotspotIndexOfName(e->Value());
        if (index && static_cast<std::size_t>(*index) < byIndex.size() && !byIndex[*index])
            byIndex[*index] = e;
    }
    return byIndex;
}

// What the reader takes from a spread element: the hotspots after its first
// child, the count element.
SpreadHotspots readSpread(const TiXmlElement* spread, bool gbkDocument) {
    SpreadHotspots out;
    const TiXmlElement* count = spread->FirstChildElement();
    if (!count)
        return out;
    const char* mText = count->Attribute("m");
    if (!mText)
        return out;
    const int m = atoiValue(mText);
    if (m <= 0)
        return out;
    for (const TiXmlElement* e : hotspotElements(count, m)) {
        if (!e)
            break;
        const char* text = e->Attribute("TEXT");
        // A GBK document's texts are all GBK, even those whose bytes happen to
        // form valid UTF-8 too.
        out.texts.push_back(!text         ? std::string()
                            : gbkDocument ? gbkToUtf8(text)
                                          : documentTextToUtf8(text));
        out.rects.push_back({atoiValue(e->Attribute("LEFT")), atoiValue(e->Attribute("TOP")),
                             atoiValue(e->Attribute("RIGHT")), atoiValue(e->Attribute("BOTTOM"))});
    }
    return out;
}

// Every spread element the reader can reach (the first of each name under the
// root), read at once, so a page turn is a look-up.
void parseAndRead(const ParserInput& input, ParsedHotspots& out) {
    TiXmlDocument doc;
    // No row and column tracking: nothing reports where an error is, and the
    // tracking costs most of the parse.
    doc.SetTabSize(0);
    doc.Parse(input.text.c_str(), nullptr,
              input.byteForByte ? TIXML_ENCODING_LEGACY : TIXML_ENCODING_UNKNOWN);
    if (doc.Error())
        return;
    out.load = HotspotLoad::Read;
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root)
        return;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (out.spreads.count(e->Value()))
            continue;
        SpreadHotspots spread = readSpread(e, input.byteForByte);
        out.spreads.emplace(e->Value(), std::move(spread));
    }
}

} // namespace

ParsedHotspots parseHotspotDocument(std::string raw) {
    ParsedHotspots parsed;
    if (raw.empty() || raw.size() > kMaxDocumentBytes)
        return parsed;
    const ParserInput input = prepareParserInput(std::move(raw));
    const ParseCostBounds cost = parseCostBounds(input);
    if (cost.attributesPerElement > kMaxAttributesPerElement || cost.stepsUp > kMaxParserStepsUp)
        return parsed;
    // Parsing and freeing the tree recurse as deep as elements nest; a deep
    // enough document would overflow the caller's stack or parse for minutes.
    const std::size_t elements = elementCountBound(input.text);
    if (elements <= kInlineElements) {
        parseAndRead(input, parsed);
    } else if (elements <= kMaxElements) {
        if (!runWithStack(kStackReserve + elements * kStackPerElement,
                          [&] { parseAndRead(input, parsed); }))
            return {};
    }
    return parsed;
}

std::string hotspotDocumentLimit(const std::string& raw) {
    if (raw.size() > kMaxDocumentBytes)
        return "larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MB";
    const ParserInput input = prepareParserInput(raw);
    const ParseCostBounds cost = parseCostBounds(input);
    if (cost.attributesPerElement > kMaxAttributesPerElement)
        return "an element of more than " + std::to_string(kMaxAttributesPerElement) +
               " attributes";
    if (elementCountBound(input.text) > kMaxElements || cost.stepsUp > kMaxParserStepsUp)
        return "elements too many or nested too deep";
    return {};
}

HotspotLoad ParsedHotspots::appendSpread(int spread, std::vector<HotspotRect>& rects,
                                         std::vector<std::string>& texts) const {
    if (load != HotspotLoad::Read)
        return load;
    const auto it = spreads.find(book::spreadElementName(spread));
    if (it != spreads.end()) {
        rects.insert(rects.end(), it->second.rects.begin(), it->second.rects.end());
        texts.insert(texts.end(), it->second.texts.begin(), it->second.texts.end());
    }
    return load;
}

} // namespace norvel
