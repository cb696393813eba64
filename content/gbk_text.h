// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts of the hotspot document reach the program as UTF-8. Documents written
// for the original program are in code page 936 (GBK), so whatever is not
// valid UTF-8 is read as GBK, through the C library's converter.

#include <string>
#include <string_view>

namespace norvel {

// GBK (code page 936) to UTF-8; a byte that starts no valid sequence becomes U+FFFD.
std::string gbkToUtf8(std::string_view bytes);

// The bytes themselves when they are valid UTF-8, else their GBK reading.
std::string documentTextToUtf8(std::string_view bytes);

} // namespace norvel
