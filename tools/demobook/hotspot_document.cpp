#include "tools/demobook/hotspot_document.h"

namespace norvel::demo {

namespace {

QByteArray escaped(const QString& text) {
    QByteArray out;
    for (char c : text.toUtf8()) {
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
        default:
            out += c;
            break;
        }
    }
    return out;
}

} // namespace

QByteArray hotspotDocument(const std::vector<std::vector<PrintedSentence>>& spreads) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>\n";
    for (std::size_t k = 0; k < spreads.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        const QByteArray name =
            "P" + QByteArray::number(2 * n) + "-" + QByteArray::number(2 * n + 1);
        xml += "  <" + name + ">\n";
        xml +=
            "    <info m=\"" + QByteArray::number(static_cast<int>(spreads[k].size())) + "\"/>\n";
        for (std::size_t i = 0; i < spreads[k].size(); ++i) {
            const PrintedSentence& s = spreads[k][i];
            xml += "    <N_" + QByteArray::number(static_cast<int>(i));
            xml += " LEFT=\"" + QByteArray::number(s.rect.left) + "\"";
            xml += " TOP=\"" + QByteArray::number(s.rect.top) + "\"";
            xml += " RIGHT=\"" + QByteArray::number(s.rect.right) + "\"";
            xml += " BOTTOM=\"" + QByteArray::number(s.rect.bottom) + "\"";
            xml += " TEXT=\"" + escaped(s.text) + "\"/>\n";
        }
        xml += "  </" + name + ">\n";
    }
    xml += "</book>\n";
    return xml;
}

} // namespace norvel::demo
