// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/architecture/include_rules.h"

#include <algorithm>
#include <functional>
#include <regex>

namespace norvel::arch {

namespace {

// Whatever is not listed here counts as foreign to the logic layer, so a further standard header
// has to be added before that layer can use it. Names are compared as written: <cstdint> passes,
// <stdint.h> is reported.
const std::set<std::string> kStandardHeaders = {"algorithm",
                                                "any",
                                                "array",
                                                "atomic",
                                                "barrier",
                                                "bit",
                                                "bitset",
                                                "cassert",
                                                "cctype",
                                                "cerrno",
                                                "cfenv",
                                                "cfloat",
                                                "charconv",
                                                "chrono",
                                                "cinttypes",
                                                "climits",
                                                "clocale",
                                                "cmath",
                                                "compare",
                                                "complex",
                                                "concepts",
                                                "condition_variable",
                                                "coroutine",
                                                "csetjmp",
                                                "csignal",
                                                "cstdarg",
                                                "cstddef",
                                                "cstdint",
                                                "cstdio",
                                                "cstdlib",
                                                "cstring",
                                                "ctime",
                                                "cuchar",
                                                "cwchar",
                                                "cwctype",
                                                "deque",
                                                "exception",
                                                "execution",
                                                "filesystem",
                                                "format",
                                                "forward_list",
                                                "fstream",
                                                "functional",
                                                "future",
                                                "initializer_list",
                                                "iomanip",
                                                "ios",
                                                "iosfwd",
                                                "iostream",
                                                "istream",
                                                "iterator",
                                                "latch",
                                                "limits",
                                                "list",
                                                "locale",
                                                "map",
                                                "memory",
                                                "memory_resource",
                                                "mutex",
                                                "new",
                                                "numbers",
                                                "numeric",
                                                "optional",
                                                "ostream",
                                                "queue",
                                                "random",
                                                "ranges",
                                                "ratio",
                                                "regex",
                                                "scoped_allocator",
                                                "semaphore",
                                                "set",
                                                "shared_mutex",
                                                "source_location",
                                                "span",
                                                "sstream",
                                                "stack",
                                                "stdexcept",
                                                "stop_token",
                                                "streambuf",
                                                "string",
                                                "string_view",
                                                "system_error",
                                                "thread",
                                                "tuple",
                                                "type_traits",
                                                "typeindex",
                                                "typeinfo",
                                                "unordered_map",
                                                "unordered_set",
                                                "utility",
                                                "valarray",
                                                "variant",
                                                "vector",
                                                "version"};

// Header-only libraries that are themselves standard C++ alone: the logic
// layer includes them as it includes the standard library, each by the one
// path that names it.
const std::set<std::string> kPlainLibraries = {"utf8cpp/utf8.h"};

const std::set<std::string> kBelowTheWindows = {"norvel_logic", "norvel_posix", "norvel_speech",
                                                "norvel_platform", "norvel_content"};

// Cuts at the first slash, so a nested path still gives its top folder. A name without a slash
// gives an empty string, which equals no folder name.
std::string folderOf(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// x.h and x.cpp are one piece of the tree.
std::string pieceOf(const std::string& path) {
    // The last dot counts: "viewer/my_static.cpp" and "viewer/my_static.h" both become
    // "viewer/my_static".
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// The including file comes first in the text; the tests rely on that to see which file was blamed.
std::string line(const std::string& from, const Include& to, const std::string& why) {
    const std::string name = to.angled ? "<" + to.name + ">" : to.name;
    return from + " -> " + name + ": " + why;
}

using Visit = std::function<void(const std::string&, const SourceFile&, const Include&)>;
// The map is sorted by path and a file's includes keep their source order, so reports come out in
// the same order on each run.
void forEachInclude(const Tree& tree, const Visit& visit) {
    for (const auto& [path, file] : tree.files)
        for (const Include& include : file.includes)
            visit(path, file, include);
}

} // namespace

// Works line by line without preprocessing: an include under #if counts whether or not the
// condition holds, and one behind // does not, since only blanks may come before the #.
std::vector<Include> includesOf(const std::string& text) {
    // Static, so the pattern is compiled once and not for each file. Group 1 is the opening sign,
    // group 2 the name.
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        // A last line without a newline still counts; start then becomes size + 1, which ends the
        // loop.
        if (end == std::string::npos)
            end = text.size();
        std::smatch m;
        // The match holds iterators into this string, so it needs a name and must live until the
        // groups are copied out.
        const std::string one = text.substr(start, end - start);
        if (std::regex_search(one, m, directive))
            out.push_back({m[1] == "<", m[2]});
        start = end + 1;
    }
    return out;
}

// Looks up the included file's layer and asks whether the including file's layer may reach it. A
// layer's own name has to be in its set too, or its files could not include each other.
std::vector<std::string> headersOfLayersAbove(const Tree& tree) {
    std::vector<std::string> out;
    forEachInclude(tree, [&](const std::string& from, const SourceFile& file, const Include& to) {
        if (to.angled || to.name.find('/') == std::string::npos)
            return; // the system's headers, or a generated file beside the source
        // Quoted names are taken as paths from the root, the form of the tree's keys; a path
        // relative to the including file would not be found.
        const auto target = tree.files.find(to.name);
        if (target == tree.files.end()) {
            out.push_back(line(from, to, "a header of no layer"));
            return;
        }
        // A layer without an entry may reach nothing, so its includes are reported rather than let
        // through.
        const auto reach = tree.mayReach.find(file.layer);
        if (reach == tree.mayReach.end() || !reach->second.contains(target->second.layer))
            out.push_back(line(from, to, file.layer + " does not link " + target->second.layer));
    });
    return out;
}

std::vector<std::string> logicBeyondStandardLibrary(const Tree& tree) {
    std::vector<std::string> out;
    forEachInclude(tree, [&](const std::string& from, const SourceFile& file, const Include& to) {
        if (file.layer == "norvel_logic" && to.angled && !kStandardHeaders.contains(to.name) &&
            !kPlainLibraries.contains(to.name))
            out.push_back(line(from, to, "the logic layer holds standard C++ only"));
    });
    return out;
}

std::vector<std::string> widgetsBelowTheWindows(const Tree& tree) {
    std::vector<std::string> out;
    forEachInclude(tree, [&](const std::string& from, const SourceFile& file, const Include& to) {
        if (!kBelowTheWindows.contains(file.layer))
            return;
        // Two spellings lead to a widget: <QtWidgets/QDialog> is caught by its prefix, <QDialog>
        // only if the tree's widgetHeaders names it.
        const bool widget =
            to.angled && (to.name.starts_with("QtWidgets") || tree.widgetHeaders.contains(to.name));
        if (widget)
            out.push_back(line(from, to, file.layer + " shows no window"));
    });
    return out;
}

// Goes by folder because layers cannot tell these apart: controls and windows may sit in the same
// library, where the layer rule allows the include.
std::vector<std::string> controlsReachingWindows(const Tree& tree) {
    std::vector<std::string> out;
    forEachInclude(tree, [&](const std::string& from, const SourceFile&, const Include& to) {
        const std::string target = folderOf(to.name);
        if (!to.angled && folderOf(from) == "controls" &&
            (target == "viewer" || target == "player"))
            out.push_back(line(from, to, "a control reports to its owner and knows no window"));
    });
    return out;
}

// Reports circles between pieces, not single files, so two sources that include each other's
// headers count as one. A tree with a circle gets at least one line, but circles sharing pieces
// may not each get their own: with a -> b, a -> c, b -> d, c -> d and d -> a, only a, b, d is
// reported. Breaking one circle can therefore bring up another.
std::vector<std::string> includeCircles(const Tree& tree) {
    std::map<std::string, std::set<std::string>> edges; // piece -> pieces it includes
    // The blank works as a separator as long as paths hold none.
    std::map<std::string, std::string> example;         // "a b" -> the include that links them
    forEachInclude(tree, [&](const std::string& from, const SourceFile&, const Include& to) {
        // Files outside the tree have no includes to follow; generated ones beside a source end
        // here as well.
        if (to.angled || !tree.files.contains(to.name))
            return;
        const std::string a = pieceOf(from), b = pieceOf(to.name);
        // A source including its own header is no edge. When several includes link the same two
        // pieces, the first one found stands as the example.
        if (a != b && edges[a].insert(b).second)
            example[a + " " + b] = from + " -> " + to.name;
    });
    std::vector<std::string> out;
    // A piece not yet met reads as 0, because operator[] adds it with that value.
    std::map<std::string, int> state; // 1 on the current path, 2 done
    std::vector<std::string> path;
    // A std::function, since the lambda has to call itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& piece) {
        state[piece] = 1;
        path.push_back(piece);
        // operator[] may add an empty entry for a piece that includes nothing, while this loop and
        // the one that starts the search are running. That works because inserting into a std::map
        // leaves its iterators and references valid; another container might not allow it.
        for (const std::string& next : edges[piece]) {
            // A piece still on the path has been reached from itself, which closes a circle. A
            // finished one (2) is skipped: what it leads to has been searched already.
            if (state[next] == 1) {
                std::string circle;
                // Starts at the repeated piece, as those before it only lead to the circle. With
                // path x, a, b and next a, the links are a -> b and b -> a.
                auto it = std::find(path.begin(), path.end(), next);
                for (; it != path.end(); ++it) {
                    // The last piece on the path links back to the first of the circle, hence next
                    // in place of a following element.
                    const std::string& after = std::next(it) == path.end() ? next : *std::next(it);
                    circle += (circle.empty() ? "" : ", ") + example[*it + " " + after];
                }
                out.push_back(circle + ": an include circle");
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        // Both steps undo the entry above: a piece left on the path or in state 1 would make later
        // visits report circles that do not exist.
        path.pop_back();
        state[piece] = 2;
    };
    // Starts from each piece not yet reached, since the graph may fall into separate parts.
    for (const auto& [piece, targets] : edges)
        if (state[piece] == 0)
            visit(piece);
    return out;
}

std::vector<std::string> foldersOfSeveralLayers(const Tree& tree) {
    auto folderOfFile = [](const std::string& path) {
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    };
    std::map<std::string, std::set<std::string>> layers; // folder -> the layers of its files
    for (const auto& [path, file] : tree.files)
        layers[folderOfFile(path)].insert(file.layer);
    std::vector<std::string> out;
    for (const auto& [path, file] : tree.files) {
        const auto& of = layers[folderOfFile(path)];
        if (of.size() < 2)
            continue;
        std::string names;
        for (const std::string& layer : of)
            names += (names.empty() ? "" : ", ") + layer;
        out.push_back(path + " (" + file.layer + "): its folder feeds " + names +
                      "; a folder is one layer");
    }
    return out;
}

} // namespace norvel::arch
