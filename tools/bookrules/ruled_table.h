// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ruled table's grid, found from the long thin rules of a page: the
// horizontal and vertical rules that cross one another make one table, and
// its cells lie between them. A table is read row by row, left to right, and
// the text of one cell never runs into another's.

#include "tools/bookrules/ocr_word.h"

#include <vector>

namespace norvel::bookmake {

// A dark run one pixel thick along a row (a horizontal rule's) or a column:
// `fixed` is the row or column, [from, to) the pixels along it.
struct RuleRun {
    int fixed = 0;
    int from = 0;
    int to = 0;
};

struct RuledTable {
    PixelBox box;
    // The cells' edges from the top down and from the left across, the box's
    // own edges first and last.
    std::vector<int> rows;
    std::vector<int> columns;

    int rowCount() const { return static_cast<int>(rows.size()) - 1; }
    int columnCount() const { return static_cast<int>(columns.size()) - 1; }
    // The cell that holds the point, numbered row by row from the top left;
    // -1 outside the table.
    int cellAt(int x, int y) const;
};

// The tables the runs make: rules that cross, at least two rows of cells
// (a framed box with a divider is no table, nor is a lone frame).
std::vector<RuledTable> findRuledTables(const std::vector<RuleRun>& horizontal,
                                        const std::vector<RuleRun>& vertical);

// Where a point lies among `tables`: the table's index and its cell, or -1, -1.
struct TableCell {
    int table = -1;
    int cell = -1;
    friend bool operator==(const TableCell&, const TableCell&) = default;
};
TableCell tableCellAt(const std::vector<RuledTable>& tables, int x, int y);

} // namespace norvel::bookmake
