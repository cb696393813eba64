#pragma once
// Whole numbers in the hotspot document are read the way C's atoi reads them:
// leading white space, an optional sign, then digits up to the first other
// character. Values beyond int saturate instead of overflowing.

#include <string_view>

namespace norvel {

// Null stands for an absent attribute and reads as 0, like a value without digits.
int atoiValue(const char* text);
int atoiValue(std::string_view text);

} // namespace norvel
