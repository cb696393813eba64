#include "content/hotspots.h"

#include "content/book.h"
#include "content/decimal.h"
#include "content/gbk_text.h"
#include "content/hotspot_names.h"
#include "content/large_stack.h"

#include <cstdio>
#include <sys/stat.h>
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

// The whole file, or false when it cannot be opened or is not a regular file
// (a pipe or a device could block or never end).
bool readWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat info {};
    bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, got);
        ok = !std::ferror(file);
    }
    std::fclose(file);
    return ok;
}

struct Reading {
    HotspotLoad load = HotspotLoad::DocumentError;
    std::vector<HotspotRect> rects;
    std::vector<std::string> texts;
};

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

void readSpread(const TiXmlDocument& doc, const std::string& spreadName, Reading& out) {
    out.load = HotspotLoad::Read;
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root)
        return;
    const TiXmlElement* spread = root->FirstChildElement(spreadName.c_str());
    if (!spread)
        return;
    const TiXmlElement* count = spread->FirstChildElement();
    if (!count)
        return;
    const char* mText = count->Attribute("m");
    if (!mText)
        return;
    const int m = atoiValue(mText);
    if (m <= 0)
        return;
    for (const TiXmlElement* e : hotspotElements(count, m)) {
        if (!e)
            break;
        const char* text = e->Attribute("TEXT");
        out.texts.push_back(text ? documentTextToUtf8(text) : std::string());
        out.rects.push_back({atoiValue(e->Attribute("LEFT")), atoiValue(e->Attribute("TOP")),
                             atoiValue(e->Attribute("RIGHT")), atoiValue(e->Attribute("BOTTOM"))});
    }
}

void parseAndRead(const ParserInput& input, const std::string& spreadName, Reading& out) {
    TiXmlDocument doc;
    // No row and column tracking: nothing reports where an error is, and the
    // tracking costs most of the parse.
    doc.SetTabSize(0);
    doc.Parse(input.text.c_str(), nullptr,
              input.byteForByte ? TIXML_ENCODING_LEGACY : TIXML_ENCODING_UNKNOWN);
    if (doc.Error())
        return;
    readSpread(doc, spreadName, out);
}

} // namespace

HotspotLoad readHotspots(const std::string& path, int spread, std::vector<HotspotRect>& rects,
                         std::vector<std::string>& texts) {
    std::string raw;
    if (!readWholeFile(path, raw) || raw.empty())
        return HotspotLoad::DocumentError;
    const ParserInput input = prepareParserInput(std::move(raw));
    const std::string spreadName = book::spreadElementName(spread);

    // Parsing and freeing the tree recurse as deep as elements nest; a deep
    // enough document would overflow the caller's stack or parse for minutes.
    Reading reading;
    const std::size_t elements = elementCountBound(input.text);
    if (elements <= kInlineElements) {
        parseAndRead(input, spreadName, reading);
    } else if (elements <= kMaxElements) {
        if (!runWithStack(kStackReserve + elements * kStackPerElement,
                          [&] { parseAndRead(input, spreadName, reading); }))
            return HotspotLoad::DocumentError;
    } else {
        return HotspotLoad::DocumentError;
    }
    if (reading.load == HotspotLoad::Read) {
        rects.insert(rects.end(), reading.rects.begin(), reading.rects.end());
        texts.insert(texts.end(), std::make_move_iterator(reading.texts.begin()),
                     std::make_move_iterator(reading.texts.end()));
    }
    return reading.load;
}

} // namespace norvel
