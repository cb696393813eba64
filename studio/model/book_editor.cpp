// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/model/book_editor.h"

#include "logic/book/book.h"

#include <algorithm>
#include <numeric>

namespace norvel::studio {

namespace {

// Boxes that only touch do not overlap: one with right 100 and another with left 100 may lie side
// by side.
bool overlap(const HotspotRect& a, const HotspotRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The side lengths are tested as signed differences, so a box with its edges the wrong way round
// is refused too.
bool insideCanvas(const HotspotRect& r) {
    return r.left >= 0 && r.top >= 0 && r.right <= book::kCanvasWidth &&
           r.bottom <= book::kCanvasHeight && r.right - r.left >= kMinHotspotSide &&
           r.bottom - r.top >= kMinHotspotSide;
}

// One line of printable text: line breaks and other control characters become spaces.
std::string oneLine(std::string text) {
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 letters, would
    // count as negative there and be turned into spaces.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return text;
}

} // namespace

// Gives indexes into `hotspots`, which stays as it is: a result of {2, 0, 1} means that the
// hotspot now at index 2 is read first.
std::vector<int> readingOrder(const std::vector<Hotspot>& hotspots) {
    std::vector<int> order(hotspots.size());
    std::iota(order.begin(), order.end(), 0);
    const auto page = [&](int i) {
        const HotspotRect& r = hotspots[static_cast<std::size_t>(i)].rect;
        // The middle of a box decides its page. Were the canvas 1000 wide, a box from 400 to 620
        // has its middle at 510 and belongs to the right page.
        return (r.left + r.right) / 2 >= book::kCanvasWidth / 2 ? 1 : 0;
    };
    const auto rect = [&](int i) -> const HotspotRect& {
        return hotspots[static_cast<std::size_t>(i)].rect;
    };
    // The sort is stable, so boxes of one page with the same top keep their sound order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (page(a) != page(b))
            return page(a) < page(b);
        return rect(a).top < rect(b).top;
    });
    // Rows: a box whose middle lies within the height of the row's first box
    // joins that row; each row reads left to right.
    std::vector<int> out;
    for (std::size_t start = 0; start < order.size();) {
        const HotspotRect& first = rect(order[start]);
        std::size_t end = start + 1;
        while (end < order.size() && page(order[end]) == page(order[start])) {
            const HotspotRect& r = rect(order[end]);
            // Tops ascend within a page, so a middle cannot lie above the row's first box and only
            // its bottom needs testing. With a first box from 10 to 50, a box from 30 to 60
            // (middle 45) joins, and one from 40 to 80 (middle 60) starts the next row.
            const int middle = (r.top + r.bottom) / 2;
            if (middle >= first.bottom)
                break;
            ++end;
        }
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(start),
                         order.begin() + static_cast<std::ptrdiff_t>(end),
                         [&](int a, int b) { return rect(a).left < rect(b).left; });
        out.insert(out.end(), order.begin() + static_cast<std::ptrdiff_t>(start),
                   order.begin() + static_cast<std::ptrdiff_t>(end));
        // `end` is at least start + 1, so every round takes one box or more and the loop ends.
        start = end;
    }
    return out;
}

// The spread is tested first because the list of hotspots may be asked for only once the spread is
// known to exist.
bool BookEditor::validIndex(int spread, int index) const {
    return spread >= 1 && spread <= m_book.spreadCount() && index >= 0 &&
           index < static_cast<int>(m_book.spread(spread).hotspots.size());
}

// Expects a valid spread. `index` is the hotspot being changed, or -1 for a new one, which has no
// earlier box to excuse an overlap.
EditResult BookEditor::checkPlace(int spread, int index, const HotspotRect& rect) const {
    if (!insideCanvas(rect))
        return {false, "A hotspot must lie on the page and be at least 4 pixels each way.",
                Refusal::OffCanvas};
    const auto& hotspots = m_book.spread(spread).hotspots;
    for (int i = 0; i < static_cast<int>(hotspots.size()); ++i) {
        // A hotspot always overlaps its own old box, so it is left out of the comparison.
        if (i == index)
            continue;
        const HotspotRect& other = hotspots[static_cast<std::size_t>(i)].rect;
        // A hotspot that overlapped before (a book made elsewhere) may still
        // move as long as it does not reach over a new one.
        const bool before =
            index >= 0 && overlap(hotspots[static_cast<std::size_t>(index)].rect, other);
        if (overlap(rect, other) && !before)
            return {false,
                    "Hotspots may not overlap: this one would cover hotspot " +
                        std::to_string(i + 1) + ".",
                    Refusal::Overlap, i};
    }
    return {true, {}};
}

// Every edit ends here, already checked by its caller. A list equal to the present one returns
// early and leaves the undo stack, the edits to redo and an open run as they were.
EditResult BookEditor::apply(int spread, std::vector<Hotspot> after, std::string label,
                             int mergeKey) {
    std::vector<Hotspot> before = m_book.spread(spread).hotspots;
    if (before == after)
        return {true, {}};
    // A new edit drops the undone ones: with five edits of which two were undone, m_done is 3 and
    // the last two go. They could not be redone on top of a different list.
    m_edits.resize(m_done);
    // An edit joins the last one only while the run is open and both spread and key agree. Edits
    // with key -1 never join.
    if (mergeKey >= 0 && !m_edits.empty() && m_edits.back().spread == spread &&
        m_edits.back().mergeKey == mergeKey && m_mergeOpen) {
        // The `before` of the run's first edit stays. Three moves by 1 pixel are thus one edit,
        // and a single undo goes back all 3 pixels.
        m_edits.back().after = after;
    } else {
        m_edits.push_back({std::move(label), spread, std::move(before), after, mergeKey});
    }
    m_done = m_edits.size();
    // An edit without a key also closes the run. This matters after a deletion or a change of
    // order, when the same index may mean another hotspot.
    m_mergeOpen = mergeKey >= 0;
    ++m_revision;
    m_book.setHotspots(spread, std::move(after));
    return {true, {}};
}

EditResult BookEditor::addHotspot(int spread, HotspotRect rect, std::string text) {
    if (spread < 1 || spread > m_book.spreadCount())
        return {false, "There is no such spread.", Refusal::NoSuchSpread};
    if (auto place = checkPlace(spread, -1, rect); !place)
        return place;
    auto hotspots = m_book.spread(spread).hotspots;
    // The new hotspot comes last in the sound order and starts without a sound.
    hotspots.push_back({rect, oneLine(std::move(text)), nullptr});
    return apply(spread, std::move(hotspots), "Add hotspot");
}

// The box is taken as given or refused, not clamped as in moveBy().
EditResult BookEditor::setRect(int spread, int index, HotspotRect rect) {
    if (!validIndex(spread, index))
        return {false, "There is no such hotspot.", Refusal::NoSuchHotspot};
    if (auto place = checkPlace(spread, index, rect); !place)
        return place;
    auto hotspots = m_book.spread(spread).hotspots;
    hotspots[static_cast<std::size_t>(index)].rect = rect;
    hotspots[static_cast<std::size_t>(index)].makeFlags.clear();
    return apply(spread, std::move(hotspots), "Resize hotspot");
}

EditResult BookEditor::moveBy(int spread, int index, int dx, int dy) {
    if (!validIndex(spread, index))
        return {false, "There is no such hotspot.", Refusal::NoSuchHotspot};
    HotspotRect r = m_book.spread(spread).hotspots[static_cast<std::size_t>(index)].rect;
    // The clamp shortens the step instead of refusing it and keeps the box's size: with left at 3,
    // a dx of -10 becomes -3. The overlap check below sees the shortened step.
    dx = std::clamp(dx, -r.left, book::kCanvasWidth - r.right);
    dy = std::clamp(dy, -r.top, book::kCanvasHeight - r.bottom);
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    if (auto place = checkPlace(spread, index, r); !place)
        return place;
    auto hotspots = m_book.spread(spread).hotspots;
    hotspots[static_cast<std::size_t>(index)].rect = r;
    hotspots[static_cast<std::size_t>(index)].makeFlags.clear();
    // The index serves as merge key, so a run of moves stays one edit only while the same hotspot
    // is moved.
    return apply(spread, std::move(hotspots), "Move hotspot", index);
}

EditResult BookEditor::setText(int spread, int index, std::string text, bool typing) {
    if (!validIndex(spread, index))
        return {false, "There is no such hotspot.", Refusal::NoSuchHotspot};
    auto hotspots = m_book.spread(spread).hotspots;
    hotspots[static_cast<std::size_t>(index)].text = oneLine(std::move(text));
    hotspots[static_cast<std::size_t>(index)].makeFlags.clear();
    // Merge keys of typing lie above those of moves (a hotspot's index).
    constexpr int kTyping = 1 << 20;
    // Typing in hotspot 3 has the key 1048576 + 3 = 1048579, while moving it has the key 3, so the
    // two never merge. Without `typing` the change is an undo step of its own.
    return apply(spread, std::move(hotspots), "Edit text", typing ? kTyping + index : -1);
}

// The caller names the edit, as different actions can change a sound; the label is what undoText()
// shows.
EditResult BookEditor::setSound(int spread, int index, SharedBytes sound, std::string label) {
    if (!validIndex(spread, index))
        return {false, "There is no such hotspot.", Refusal::NoSuchHotspot};
    auto hotspots = m_book.spread(spread).hotspots;
    hotspots[static_cast<std::size_t>(index)].sound = std::move(sound);
    hotspots[static_cast<std::size_t>(index)].makeFlags.clear();
    return apply(spread, std::move(hotspots), std::move(label));
}

EditResult BookEditor::removeHotspot(int spread, int index) {
    if (!validIndex(spread, index))
        return {false, "There is no such hotspot.", Refusal::NoSuchHotspot};
    auto hotspots = m_book.spread(spread).hotspots;
    hotspots.erase(hotspots.begin() + index);
    return apply(spread, std::move(hotspots), "Delete hotspot");
}

// `to` is the place in the finished list. Moving 0 to 2 in A, B, C first leaves B, C and then
// inserts at 2, which gives B, C, A.
EditResult BookEditor::reorder(int spread, int from, int to) {
    if (!validIndex(spread, from) || !validIndex(spread, to))
        return {false, "There is no such hotspot.", Refusal::NoSuchHotspot};
    auto hotspots = m_book.spread(spread).hotspots;
    Hotspot moved = std::move(hotspots[static_cast<std::size_t>(from)]);
    hotspots.erase(hotspots.begin() + from);
    // After the erase the list is one shorter, so the largest `to` is exactly its end, where
    // inserting is still allowed.
    hotspots.insert(hotspots.begin() + to, std::move(moved));
    return apply(spread, std::move(hotspots), "Change order");
}

// Whole hotspots are moved, so text, sound and flags stay with their box. A spread already in
// reading order gives no undo step.
EditResult BookEditor::renumberInReadingOrder(int spread) {
    if (spread < 1 || spread > m_book.spreadCount())
        return {false, "There is no such spread.", Refusal::NoSuchSpread};
    const auto& now = m_book.spread(spread).hotspots;
    std::vector<Hotspot> hotspots;
    for (int i : readingOrder(now))
        hotspots.push_back(now[static_cast<std::size_t>(i)]);
    return apply(spread, std::move(hotspots), "Renumber in reading order");
}

EditResult BookEditor::replaceHotspots(int spread, std::vector<Hotspot> hotspots,
                                       std::string label) {
    if (spread < 1 || spread > m_book.spreadCount())
        return {false, "There is no such spread.", Refusal::NoSuchSpread};
    return apply(spread, std::move(hotspots), std::move(label));
}

// m_done counts the edits in force: the one before it is next to undo, the one at it next to redo.
std::string BookEditor::undoText() const {
    return canUndo() ? m_edits[m_done - 1].label : std::string();
}

std::string BookEditor::redoText() const {
    return canRedo() ? m_edits[m_done].label : std::string();
}

int BookEditor::undo() {
    if (!canUndo())
        return 0;
    // Closing the run keeps the next move from merging into an older edit that the undo has just
    // brought to the top.
    m_mergeOpen = false;
    // The edit stays on the stack above m_done, where redo() finds it until apply() cuts it off.
    const Edit& edit = m_edits[--m_done];
    ++m_revision;
    m_book.setHotspots(edit.spread, edit.before);
    return edit.spread;
}

int BookEditor::redo() {
    if (!canRedo())
        return 0;
    m_mergeOpen = false;
    const Edit& edit = m_edits[m_done++];
    ++m_revision;
    m_book.setHotspots(edit.spread, edit.after);
    return edit.spread;
}

} // namespace norvel::studio
