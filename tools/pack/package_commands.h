// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The package commands of norvel-pack. Each returns the process exit code and
// reports a failure as one line on standard error.

#include <string>
#include <vector>

namespace norvel::pack {

// Material: a WAVE must be a sound the viewer plays and a JPG a JPEG that
// decodes. Raw: any bytes, as the tests' broken packages need.
enum class BuildCheck { Material, Raw };

// build [--raw] OUT.dll TYPE:ID[:LANGUAGE]=FILE...
int runBuild(const std::string& out, const std::vector<std::string>& arguments, BuildCheck check);
// list PACKAGE: type, id, language, size, tab-separated
int runList(const std::string& package);
// extract PACKAGE TYPE ID: the bytes, as the viewer finds them, to standard output
int runExtract(const std::string& package, const std::string& type, const std::string& id);
// hotspots DOCUMENT SPREAD: index, left, top, right, bottom, text
int runHotspots(const std::string& document, const std::string& spread);

} // namespace norvel::pack
