// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pupil's own folder for a book: $XDG_DATA_HOME/norvel/books/<name>/ with
// a BK/ of links to the book's pages, sounds and hotspot document and real
// copies of its video packages, which the viewer switches in place while a
// unit plays. The book itself is only ever read.

#include <string>

namespace norvel::launch {

// A content folder found on disk: the book's folder, its BK/ inside, and the
// name the book goes by (the book folder's own name).
struct BookSource {
    std::string bookDir;
    std::string contentDir;
    std::string name;
};

enum class PrepareState {
    Ready,       // the folder is prepared and locked for this session
    Unreadable,  // the book's BK/ or its page package cannot be read
    AlreadyOpen, // another session holds the folder; nothing was touched
    CopyFailed,  // the pupil's folder cannot be written
};

struct PreparedBook {
    PrepareState state = PrepareState::Unreadable;
    // The folder the message names: the book's for Unreadable, the pupil's otherwise.
    std::string folder;
    std::string detail;
    // Ready: an exclusive lock on the pupil's folder, open without close-on-exec
    // so that the viewer started in its place holds it to its end.
    int lockFd = -1;
    // Ready: the pupil's folder, open (close-on-exec) for the viewer to start in.
    int folderFd = -1;
};

// Where the pupil's books live: $XDG_DATA_HOME (when absolute), else
// $HOME/.local/share, followed by "norvel/books"; empty when neither is usable.
std::string userBooksRoot(const char* xdgDataHome, const char* home);

// Prepares <root>/<source.name>: takes its lock, links every entry of the
// book's BK/ except the video packages, and copies each video package again
// when the book's package changed since the last copy or the copy is no
// longer byte for byte the book's head (a session ended while it played).
// Entries the book no longer has are removed, only ever those the launcher
// made. The last two folders of `root` and everything below them are the
// launcher's: each is opened without following a link, and a link in the
// place of one refuses the start. When <root>/<source.name> holds files the
// launcher did not make, or is or holds the book, <source.name>-2 (up to -9)
// is used instead; nothing inside the book is ever written.
PreparedBook prepareUserBook(const BookSource& source, const std::string& root);

// The book folder a prepared folder was made from (its record), or "".
std::string recordedSource(const std::string& userFolder);

} // namespace norvel::launch
