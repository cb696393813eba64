// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/books.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace norvel::launch {

namespace {

// The error_code overload turns a missing or unreadable path into false instead of an exception.
// Links are followed, so a link to a folder counts.
bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::vector<fs::path> subfolders(const std::string& root) {
    std::vector<fs::path> found;
    std::error_code error;
    if (root.empty())
        return found;
    // A root that is missing or cannot be opened gives an empty list; an error partway ends the
    // walk and keeps what was found so far.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (isFolder(it->path()))
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

std::optional<BookSource> findBook(const std::string& dir) {
    std::error_code error;
    const fs::path path = fs::canonical(dir, error);
    if (error || !isFolder(path))
        return std::nullopt;
    fs::path book;
    // The BK/ inside is tried first: for /a/demo or /a/demo/BK the book is /a/demo, but a folder
    // named BK that itself holds BK/ is the book.
    if (isFolder(path / "BK"))
        book = path;
    else if (path.filename() == "BK" && path.has_parent_path())
        book = path.parent_path();
    else
        return std::nullopt;
    BookSource source;
    source.bookDir = book.string();
    source.contentDir = (book / "BK").string();
    source.name = book.filename().string();
    // The root folder has no name of its own.
    if (source.name.empty())
        source.name = "book";
    return source;
}

std::vector<KnownBook> knownBooks(const std::vector<std::string>& installedRoots,
                                  const std::string& userRoot) {
    std::vector<KnownBook> books;
    // Sees the entries added so far, which is how an earlier root hides a later one's name. Own
    // books are not counted.
    auto listed = [&books](const std::string& name) {
        return std::any_of(books.begin(), books.end(),
                           [&](const KnownBook& b) { return b.installed && b.name == name; });
    };
    for (const std::string& root : installedRoots) {
        for (const fs::path& folder : subfolders(root)) {
            std::error_code error;
            const fs::path plain = fs::canonical(folder, error);
            // The name is the folder's, as a pupil's own folder is named after it.
            if (!error && isFolder(plain / "BK") && !listed(plain.filename().string()))
                books.push_back({plain.filename().string(), plain.string(), true});
        }
    }
    for (const fs::path& folder : subfolders(userRoot)) {
        const std::string name = folder.filename().string();
        const bool installed = listed(name);
        // Empty for a folder without a source record, which is then left out. The recorded path is
        // not checked here; findBook does that when the book is opened.
        const std::string source = recordedSource(folder.string());
        if (!installed && !source.empty())
            books.push_back({name, source, false});
    }
    return books;
}

} // namespace norvel::launch
