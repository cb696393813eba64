// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// store-video and restore-video: unit video packages from MP4 files and back.

#include <string>

namespace norvel::pack {

int runStoreVideo(const std::string& in, const std::string& out);
int runRestoreVideo(const std::string& in, const std::string& out);

} // namespace norvel::pack
