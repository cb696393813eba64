#pragma once
// Writes the content folder straight from what the generator drew and
// recorded: the spreads from the page pictures, a hotspot per printed
// sentence, each sentence's sound cut from its page recording, and the unit
// videos in their stored state.

#include "tools/demobook/narration.h"
#include "tools/demobook/page_painter.h"

#include <QDir>
#include <QString>
#include <vector>

namespace norvel::demo {

// pages and recordings from kFirstBookPage on, one per page; videos[u - 1] is
// unit u's MP4 (none: pictures and hotspots only).
bool assembleBook(const QDir& out, const std::vector<PaintedPage>& pages,
                  const std::vector<Recording>& recordings, const QStringList& videos,
                  QString* error);

} // namespace norvel::demo
