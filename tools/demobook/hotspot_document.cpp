/*
 * Turns the printed sentences of each spread into hotspot records and has them written out as one
 * document.
 */
#include "tools/demobook/hotspot_document.h"

#include "content/hotspot_writer.h"

namespace norvel::demo {

QByteArray hotspotDocument(const std::vector<std::vector<PrintedSentence>>& spreads) {
    std::map<int, std::vector<WrittenHotspot>> written;
    for (std::size_t k = 0; k < spreads.size(); ++k) {
        // Indexing creates the entry, so a spread without sentences still gets an empty list.
        auto& list = written[static_cast<int>(k) + 1];
        for (const PrintedSentence& s : spreads[k])
            list.push_back({s.rect, s.text.toStdString()});
    }
    return QByteArray::fromStdString(writeHotspotDocument(written));
}

} // namespace norvel::demo
