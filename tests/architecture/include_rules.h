// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The direction rules of the source tree's includes, over a tree described as
// data so that the rules can be tried on small made-up trees as well as on the
// real one.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace norvel::arch {

struct Include {
    bool angled = false; // <...> rather than "..."
    std::string name;
};

struct SourceFile {
    std::string layer; // the library the file is compiled into
    std::vector<Include> includes;
};

struct Tree {
    std::map<std::string, SourceFile> files;               // by path from the root
    std::map<std::string, std::set<std::string>> mayReach; // layer -> layers it may include
    std::set<std::string> widgetHeaders;                   // names of Qt's widget headers
};

// Each rule gives one line per offending include ("from -> to: why"); none
// when the tree keeps it.
std::vector<std::string> headersOfLayersAbove(const Tree& tree);
// The logic layer includes standard C++ and utfcpp (header-only, itself
// standard C++) only.
std::vector<std::string> logicBeyondStandardLibrary(const Tree& tree);
std::vector<std::string> widgetsBelowTheWindows(const Tree& tree);
std::vector<std::string> controlsReachingWindows(const Tree& tree);
std::vector<std::string> includeCircles(const Tree& tree);
// Files of one folder that are compiled into different layers: a folder is one
// layer, so that its path says what a file may include.
std::vector<std::string> foldersOfSeveralLayers(const Tree& tree);

// The includes of a source text, in order.
std::vector<Include> includesOf(const std::string& text);

} // namespace norvel::arch
