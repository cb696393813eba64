// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/book/decimal.h"

#include <climits>

namespace norvel {

namespace {

constexpr bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::optional<int> scanDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    // Accumulated as a magnitude towards the sign's side, so INT_MIN is
    // reachable, and stopped at the limit, so no run of digits overflows.
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

int atoiValue(std::string_view text) {
    return scanDecimal(text).value_or(0);
}

int atoiValue(const char* text) {
    return text ? atoiValue(std::string_view(text)) : 0;
}

} // namespace norvel
