// SPDX-License-Identifier: GPL-3.0-or-later
// What the EPUB export reads from a book, on arbitrary bytes: the first byte
// picks the reader, the rest is its input. 0: a spread picture cut into its
// pages; 1: a sentence sound decoded; 2: a unit video checked and given a
// poster; 3: a hotspot text escaped for XML.

#include "tools/epub/page_audio.h"
#include "tools/epub/page_pictures.h"
#include "tools/epub/unit_video.h"
#include "tools/epub/xml_text.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    av_log_set_level(AV_LOG_QUIET);
    // An exact copy, so that a read past the end is caught.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 4) {
    case 0:
        if (auto pages = norvel::epub::cutSpread(bytes)) {
            if (pages->left.width + pages->right.width != pages->spreadWidth ||
                pages->left.jpeg.empty() || pages->right.jpeg.empty())
                std::abort();
        }
        break;
    case 1:
        norvel::epub::decodeSentence(bytes);
        break;
    case 2: {
        std::string why;
        if (auto video = norvel::epub::inspectUnitVideo(bytes, why))
            if (video->poster.empty())
                std::abort();
        break;
    }
    default: {
        const std::string text = norvel::epub::xmlEscape(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // Nothing that could end an attribute or start markup survives.
        if (text.find_first_of("<>\"'") != std::string::npos)
            std::abort();
        for (const char c : text)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                std::abort();
        break;
    }
    }
    return 0;
}
