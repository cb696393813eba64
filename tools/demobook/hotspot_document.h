#pragma once
// Writes the hotspot document of the demo textbook: UTF-8 XML with its
// declaration, one element "P2n-(2n+1)" per spread, a count element and the
// hotspot elements N_0 ... N_(m-1).

#include "tools/demobook/spread_painter.h"

#include <QByteArray>
#include <vector>

namespace norvel::demo {

// spreads[k] holds the sentences of spread k + 1.
QByteArray hotspotDocument(const std::vector<std::vector<PrintedSentence>>& spreads);

} // namespace norvel::demo
