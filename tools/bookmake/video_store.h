// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Unit video packages from plain MP4 files and back: the copy is written
// beside the target, switched by the player's own package toggle, and only
// then renamed into place, so a refused or failed run leaves no package.

#include <string>

namespace norvel::bookmake {

// IN must start with the playable marker and be longer than the package head.
bool storeVideo(const std::string& in, const std::string& out, std::string& error);
// IN must start with the stored marker and be longer than the package head.
bool restoreVideo(const std::string& in, const std::string& out, std::string& error);

} // namespace norvel::bookmake
