// SPDX-License-Identifier: GPL-3.0-or-later
// The hotspot reader on any bytes: it reads the document from a file, so each
// input is written to one file of the run and read for a few spreads. The
// reader's bound on attributes per element is checked against the parser's
// own tree of the same input.

#include "content/hotspots.h"
#include "fuzz/input_file.h"
#include "logic/book/hotspot_names.h"
#include "logic/book/text_encoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tinyxml.h>

namespace {

std::size_t mostAttributes(const TiXmlNode* node, int depth) {
    std::size_t most = 0;
    if (const TiXmlElement* element = node->ToElement())
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            ++most;
    for (const TiXmlNode* child = node->FirstChild(); child && depth < 200;
         child = child->NextSibling())
        most = std::max(most, mostAttributes(child, depth + 1));
    return most;
}

// Inputs small and shallow enough to parse here on the fuzzer's stack.
void checkAttributeBound(const std::uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const norvel::ParserInput input = norvel::prepareParserInput(raw);
    if (norvel::elementCountBound(input.text) > 200)
        return;
    TiXmlDocument doc;
    doc.Parse(input.text.c_str(), nullptr,
              input.byteForByte ? TIXML_ENCODING_LEGACY : TIXML_ENCODING_UNKNOWN);
    if (norvel::parseCostBounds(input).attributesPerElement < mostAttributes(&doc, 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkAttributeBound(data, size);
    const std::string& path = norvel::fuzz::writeInputFile(data, size);
    for (int spread : {1, 2, 37}) {
        std::vector<norvel::HotspotRect> rects;
        std::vector<std::string> texts;
        norvel::readHotspots(path, spread, rects, texts);
        if (rects.size() != texts.size())
            std::abort();
        for (const std::string& text : texts)
            if (!norvel::isValidUtf8(text))
                std::abort();
    }
    return 0;
}
