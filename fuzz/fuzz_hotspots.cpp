// SPDX-License-Identifier: GPL-3.0-or-later
// The hotspot reader on any bytes: it reads the document from a file, so each
// input is written to one file of the run and read for a few spreads.

#include "content/hotspots.h"
#include "logic/book/text_encoding.h"
#include "fuzz/input_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
