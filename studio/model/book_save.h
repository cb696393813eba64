// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving a book as a whole or not at all. The new content folder is put
// together beside the old one (every unchanged file linked, so it stays byte
// for byte what it was; every changed one written and flushed to disk), then
// swapped in with one rename; the folder it replaced stays as BK.bak/ until
// the next save. A failure at any step leaves the book as it was.

#include "studio/model/studio_book.h"

#include <string>
#include <vector>

namespace norvel::studio {

enum class SaveState {
    Saved,
    Unchanged,    // nothing to write
    OpenInViewer, // the viewer has the book open for this user: nothing written
    Failed,       // nothing written; `detail` says why
};

struct SaveResult {
    SaveState state = SaveState::Failed;
    std::string detail;
};

// The folder of the pupil's copies (see launcher/user_book.h), where the
// viewer holds a lock on "<name>/.lock" for as long as it shows the book.
// Empty: no check.
std::string viewerBooksRoot();

// How the new folder takes the old one's place: swapped with it in one step
// where the file system can, else (and always with TwoRenames) the old one
// renamed aside and the new one into place, the old one put back should the
// second rename fail.
enum class SwapKind { OneStep, TwoRenames };

// Writes `changes` (file names in BK/ with their bytes) into the book held by
// `bookDir`/`contentDir`, refusing while a viewer holds `<usersRoot>/<name>/.lock`.
SaveResult saveContent(const std::string& bookDir, const std::string& contentDir,
                       const std::string& name, const std::vector<StudioBook::FileWrite>& changes,
                       const std::string& usersRoot, SwapKind swap = SwapKind::OneStep);

// The book's changed files saved; on success the book is marked saved.
SaveResult saveBook(StudioBook& book, const std::string& usersRoot);

} // namespace norvel::studio
