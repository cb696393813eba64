// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/book/hotspot_names.h"

#include "logic/book/text_encoding.h"

#include <climits>
#include <cstring>

namespace norvel {

std::string hotspotElementName(int index) {
    return "N_" + std::to_string(index);
}

std::optional<int> hotspotIndexOfName(const char* name) {
    if (!name || name[0] != 'N' || name[1] != '_')
        return std::nullopt;
    const char* digits = name + 2;
    const std::size_t count = std::strlen(digits);
    if (count == 0 || count > 10 || (digits[0] == '0' && count > 1))
        return std::nullopt;
    long long value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return std::nullopt;
        value = value * 10 + (digits[i] - '0');
    }
    if (value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

ParserInput prepareParserInput(std::string raw) {
    ParserInput input;
    const std::size_t nul = raw.find('\0');
    if (nul != std::string::npos)
        raw.resize(nul);
    // CR LF and lone CR become LF, in place.
    std::size_t out = raw.find('\r');
    if (out != std::string::npos) {
        for (std::size_t in = out; in < raw.size(); ++in) {
            if (raw[in] == '\r') {
                raw[out++] = '\n';
                if (in + 1 < raw.size() && raw[in + 1] == '\n')
                    ++in;
            } else {
                raw[out++] = raw[in];
            }
        }
        raw.resize(out);
    }
    input.text = std::move(raw);
    if (!isValidUtf8(input.text)) {
        input.byteForByte = true;
        if (input.text.starts_with("\xEF\xBB\xBF"))
            input.text.erase(0, 3);
    }
    return input;
}

std::size_t elementCountBound(const std::string& text) {
    // The parser opens an element at '<' followed by a letter, '_' or any byte
    // from 127 up (it counts all of those as letters).
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '_' ||
            next >= 127)
            ++count;
    }
    return count;
}

} // namespace norvel
