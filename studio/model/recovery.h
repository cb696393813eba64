// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery point: the edits not yet saved, written every minute so that
// a crash loses at most the last minute's work. It is a folder of its own
// (outside the book, which may be read-only): "edits.txt" with every spread
// that differs from the saved book, and one WAVE file per sound the edits
// made. Read back it is outside input like any file.

#include "studio/model/book_editor.h"

#include <functional>
#include <optional>
#include <string>

namespace norvel::studio {

// The folder under `root` where a book's recovery point lives: one per book
// folder, named by a hash of its path.
std::string recoveryFolder(const std::string& root, const std::string& bookDir);

// Writes the book's unsaved edits as the recovery point in `folder`,
// replacing the one there (written beside and renamed). False when it cannot
// be written; a book without unsaved edits removes the point instead.
bool writeRecovery(const StudioBook& book, const std::string& folder);

void removeRecovery(const std::string& folder);

// A recovery point read back: the book folder it belongs to and, by spread,
// the hotspots it held.
struct Recovery {
    std::string bookDir;
    std::vector<std::pair<int, std::vector<Hotspot>>> spreads;
};

// The text of "edits.txt" and a way to fetch its sound files, checked: every
// spread of `book`, every rectangle on the canvas, every sound a PCM WAVE;
// nothing when anything is wrong.
std::optional<Recovery> parseRecovery(const std::string& text, const StudioBook& book,
                                      const std::function<std::optional<Bytes>(int)>& soundFile);

// The recovery point in `folder` for `book`, or nothing (none there, another
// book's, or damaged).
std::optional<Recovery> readRecovery(const std::string& folder, const StudioBook& book);

// Puts the recovered hotspots into the book, one undoable edit per spread.
void applyRecovery(BookEditor& editor, const Recovery& recovery);

} // namespace norvel::studio
