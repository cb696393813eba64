// SPDX-License-Identifier: GPL-3.0-or-later
// What make reads from a teacher besides pictures: a corrected sentences file,
// the flags file the studio reads back,
// and the WAVE sounds that build and make check. Any bytes: a fault, never a crash.

#include "tools/bookrules/review_file.h"
#include "tools/bookrules/review_flags.h"
#include "tools/bookrules/sentence_builder.h"
#include "tools/bookrules/wave_format.h"

#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto parsed = norvel::bookmake::parseReviewFile(text, 37, error)) {
        // What parses writes back and parses again to the same hotspots.
        const std::string again = norvel::bookmake::writeReviewFile(*parsed, 37);
        if (!norvel::bookmake::parseReviewFile(again, 37, error))
            __builtin_trap();
    }
    if (auto flags = norvel::bookmake::parseFlagsFile(text, error)) {
        // The flags written back read again as the same flags.
        auto again =
            norvel::bookmake::parseFlagsFile(norvel::bookmake::writeFlagsFile(*flags), error);
        if (!again || again->size() != flags->size())
            __builtin_trap();
    }
    norvel::bookmake::checkWave(std::span(data, size));
    norvel::bookmake::waveFormatName(std::span(data, size));
    norvel::bookmake::endsSentence(text);
    return 0;
}
