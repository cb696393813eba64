#pragma once
// The hotspot document of the demo textbook, from the sentences as printed.

#include "tools/demobook/spread_painter.h"

#include <QByteArray>
#include <vector>

namespace norvel::demo {

// spreads[k] holds the sentences of spread k + 1.
QByteArray hotspotDocument(const std::vector<std::vector<PrintedSentence>>& spreads);

} // namespace norvel::demo
