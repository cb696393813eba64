// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The edits a teacher makes to a book's hotspots, each checked (inside the
// canvas, no two hotspots overlapping) and kept on an undo stack. An edit
// replaces one spread's hotspot list; undoing puts the list before it back.

#include "studio/model/book_save.h"
#include "studio/model/studio_book.h"

#include <string>
#include <vector>

namespace norvel::studio {

// The smallest hotspot a teacher can leave, in canvas pixels.
inline constexpr int kMinHotspotSide = 4;

enum class Refusal { None, OffCanvas, Overlap, NoSuchHotspot, NoSuchSpread };

struct EditResult {
    bool done = false;
    std::string note; // why an edit was refused, in English
    Refusal why = Refusal::None;
    int other = -1; // Overlap: the hotspot it would cover
    explicit operator bool() const { return done; }
};

// Row by row, top to bottom, left page before right: the order a pupil reads.
std::vector<int> readingOrder(const std::vector<Hotspot>& hotspots);

class BookEditor {
public:
    explicit BookEditor(StudioBook book) : m_book(std::move(book)) {}

    const StudioBook& book() const { return m_book; }

    // Every edit names its spread (from 1) and hotspot (from 0 in sound order).
    // A hotspot's text, box or sound edited clears what the book maker
    // doubted about it (Hotspot::makeFlags); a change of order keeps it.
    EditResult addHotspot(int spread, HotspotRect rect, std::string text);
    EditResult setRect(int spread, int index, HotspotRect rect);
    // A move by (dx, dy), kept inside the canvas. Moves of one hotspot in a
    // row undo together.
    EditResult moveBy(int spread, int index, int dx, int dy);
    // `typing`: a change while the text is being typed; the changes of one
    // hotspot's text in a row undo together until endMerge().
    EditResult setText(int spread, int index, std::string text, bool typing = false);
    EditResult setSound(int spread, int index, SharedBytes sound, std::string label);
    EditResult removeHotspot(int spread, int index);
    // Moves hotspot `from` to place `to` in the sound order; its sound goes with it.
    EditResult reorder(int spread, int from, int to);
    EditResult renumberInReadingOrder(int spread);
    // A spread's whole list at once (recovered edits), checked only for the
    // spread's existence: it comes from this program's own earlier state,
    // its flags included.
    EditResult replaceHotspots(int spread, std::vector<Hotspot> hotspots, std::string label);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_edits.size(); }
    // What undo and redo would do, as the menu names it ("Move hotspot"), or "".
    std::string undoText() const;
    std::string redoText() const;
    // The spread the undone or redone edit was on, or 0 when there was none.
    int undo();
    int redo();

    bool isChanged() const { return m_book.isChanged(); }
    // Counts every change of what is shown (an edit, an undo, a redo).
    unsigned revision() const { return m_revision; }
    // Saves the changed files (see book_save.h); the undo stack stays.
    SaveResult save(const std::string& usersRoot) {
        m_mergeOpen = false;
        return saveBook(m_book, usersRoot);
    }
    // Ends a run of moves that undo together (the key was let go).
    void endMerge() { m_mergeOpen = false; }

private:
    struct Edit {
        std::string label;
        int spread = 0;
        std::vector<Hotspot> before;
        std::vector<Hotspot> after;
        int mergeKey = -1; // a move of hotspot n merges with the move before it
    };
    EditResult apply(int spread, std::vector<Hotspot> after, std::string label, int mergeKey = -1);
    EditResult checkPlace(int spread, int index, const HotspotRect& rect) const;
    bool validIndex(int spread, int index) const;

    StudioBook m_book;
    std::vector<Edit> m_edits;
    std::size_t m_done = 0;
    bool m_mergeOpen = false;
    unsigned m_revision = 0;
};

} // namespace norvel::studio
