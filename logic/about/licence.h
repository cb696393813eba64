// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every program's --version says after its name and version.

namespace norvel {

inline constexpr const char* kLicenceNotice =
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

} // namespace norvel
