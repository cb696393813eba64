// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resource type names as the package reader and writer share them: a decimal
// number ("10" or "#10") is an integer type, anything else a name compared
// case-insensitively (ASCII letters), as the Windows loader compares them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvel::pe {

// The type sounds are stored under, in content packages and among the
// executable's own resources alike.
inline constexpr const char* kWaveType = "WAVE";

// 0 .. 65535 written in decimal, optionally after '#'; nothing else.
std::optional<std::uint16_t> parseNumericType(std::string_view type);

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Strict conversions: malformed input (bad UTF-8, lone surrogates) gives nothing.
std::optional<std::u16string> utf8ToUtf16(std::string_view text);
std::optional<std::string> utf16ToUtf8(std::u16string_view text);

} // namespace norvel::pe
