// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pack/spread_shapes.h"

#include "content/hotspots_document.h"
#include "content/large_stack.h"
#include "logic/book/book.h"
#include "logic/book/decimal.h"
#include "logic/book/hotspot_names.h"
#include "tools/bookmake/pack_io.h"

#include <tinyxml.h>

namespace norvel::pack {
namespace {

// The parser recurses once per nesting level, when it builds the tree and
// when it frees it: a deep document gets a thread with a stack to match, sized
// as the viewer's reader sizes it. The element limit is wider than the
// reader's, so a document the reader refuses as too large is still described
// and the check can say that the reader cannot load it.
constexpr std::size_t kStackPerElement = 512;
constexpr std::size_t kInlineElements = 2000;
constexpr std::size_t kMaxElements = 1u << 20;
constexpr std::size_t kStackReserve = 4u << 20;

} // namespace

DocumentShape readSpreadShapes(const std::string& path, int spreads,
                               std::vector<SpreadShape>& shapes) {
    std::string error;
    auto raw = readFile(path, error);
    if (!raw || raw->empty())
        return DocumentShape::Unreadable;
    const ParserInput input = prepareParserInput(std::string(raw->begin(), raw->end()));
    // Beyond the reader's cost bounds the parse takes minutes: such a document
    // is described as the reader takes it.
    const ParseCostBounds cost = parseCostBounds(input);
    if (cost.attributesPerElement > kMaxAttributesPerElement || cost.stepsUp > kMaxParserStepsUp)
        return DocumentShape::Unreadable;

    DocumentShape result = DocumentShape::Unreadable;
    auto work = [&] {
        TiXmlDocument doc;
        doc.Parse(input.text.c_str(), nullptr,
                  input.byteForByte ? TIXML_ENCODING_LEGACY : TIXML_ENCODING_UNKNOWN);
        if (doc.Error())
            return;
        const TiXmlElement* root = doc.FirstChildElement();
        if (!root) {
            result = DocumentShape::NoRoot;
            return;
        }
        shapes.assign(static_cast<std::size_t>(spreads), {});
        for (int n = 1; n <= spreads; ++n) {
            SpreadShape& shape = shapes[static_cast<std::size_t>(n - 1)];
            const std::string name = book::spreadElementName(n);
            const TiXmlElement* spread = root->FirstChildElement(name.c_str());
            shape.found = spread != nullptr;
            const TiXmlElement* count = spread ? spread->FirstChildElement() : nullptr;
            shape.hasCount = count && count->Attribute("m");
            shape.m = shape.hasCount ? atoiValue(count->Attribute("m")) : 0;
        }
        result = DocumentShape::Read;
    };
    const std::size_t elements = elementCountBound(input.text);
    if (elements <= kInlineElements)
        work();
    else if (elements <= kMaxElements)
        runWithStack(kStackReserve + elements * kStackPerElement, work);
    return result;
}

} // namespace norvel::pack
