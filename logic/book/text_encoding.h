// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the bytes of a hotspot document text are UTF-8 (gbk_text.h reads
// the ones that are not).

#include <string_view>

namespace norvel {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

} // namespace norvel
