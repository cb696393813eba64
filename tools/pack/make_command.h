// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// make OUT/BK --pages PAGES... [--recordings DIR] [--videos DIR] [--texts FILE]
// [--lang eng|chi_sim+eng]: the arguments, the making, then the check.

#include <string>
#include <vector>

namespace norvel::pack {

int runMake(const std::vector<std::string>& arguments);

} // namespace norvel::pack
