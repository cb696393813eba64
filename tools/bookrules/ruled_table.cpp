// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookrules/ruled_table.h"

#include <algorithm>
#include <numeric>

namespace norvel::bookmake {
namespace {

// A rule drawn with smoothed edges is several runs on neighbouring rows;
// rules whose ends come this close to another rule cross it, and edges this
// close together are one.
constexpr int kReach = 8;

// A whole rule gathered from its runs: `first` and `last` are both inside it, while `to` is just
// past its end, as in RuleRun.
struct Rule {
    int first = 0; // the first and last row (or column) of its runs
    int last = 0;
    int from = 0;
    int to = 0;
    int at() const { return (first + last) / 2; }
};

// Sorting by row first means a rule can only grow downwards, so comparing its last row is enough.
// Runs [10, 200) on row 40 and [12, 205) on row 41 become one rule over rows 40 to 41, from 10 to
// 205; a run on row 43 would start another. For vertical rules read column for row.
std::vector<Rule> merge(std::vector<RuleRun> runs) {
    std::sort(runs.begin(), runs.end(), [](const RuleRun& a, const RuleRun& b) {
        return a.fixed != b.fixed ? a.fixed < b.fixed : a.from < b.from;
    });
    std::vector<Rule> rules;
    for (const RuleRun& run : runs) {
        auto joined = std::find_if(rules.begin(), rules.end(), [&](const Rule& r) {
            // The runs must share at least one pixel along their length; two that merely touch end
            // to end stay apart.
            return r.last >= run.fixed - 1 && r.from < run.to && run.from < r.to;
        });
        if (joined == rules.end()) {
            rules.push_back({run.fixed, run.fixed, run.from, run.to});
        } else {
            joined->last = run.fixed;
            joined->from = std::min(joined->from, run.from);
            joined->to = std::max(joined->to, run.to);
        }
    }
    return rules;
}

// The reach lets a rule that stops a little short still count: a vertical at 100 crosses a
// horizontal that starts at 105, since 105 - 8 is 97.
bool cross(const Rule& h, const Rule& v) {
    return v.at() >= h.from - kReach && v.at() < h.to + kReach && h.at() >= v.from - kReach &&
           h.at() < v.to + kReach;
}

// The edges at `at`, with the extent's own, those closer than kReach as one.
std::vector<int> edges(std::vector<int> at, int first, int last) {
    at.push_back(first);
    at.push_back(last);
    std::sort(at.begin(), at.end());
    std::vector<int> out;
    for (int a : at)
        if (out.empty() || a - out.back() >= kReach)
            out.push_back(a);
    // The extent's ends replace whatever edge was kept near them. With edges at 100, 200 and 297
    // in an extent of 98 to 301, the thinning keeps 98, 200 and 297, and the last then becomes
    // 301.
    out.front() = first;
    out.back() = std::max(out.back(), last);
    return out;
}

} // namespace

// A point on an inner edge belongs to the cell after it. With rows 98, 200, 301 and two columns, y
// = 200 is in row 1, and in the right column that makes cell 3. The box check keeps both indices
// in range, as the edges begin and end with the box's own.
int RuledTable::cellAt(int x, int y) const {
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
        return -1;
    const auto row = std::upper_bound(rows.begin(), rows.end(), y) - rows.begin() - 1;
    const auto column = std::upper_bound(columns.begin(), columns.end(), x) - columns.begin() - 1;
    return static_cast<int>(row) * columnCount() + static_cast<int>(column);
}

std::vector<RuledTable> findRuledTables(const std::vector<RuleRun>& horizontal,
                                        const std::vector<RuleRun>& vertical) {
    const std::vector<Rule> hs = merge(horizontal), vs = merge(vertical);
    const std::size_t n = hs.size() + vs.size();
    // Union-find over all rules: horizontal ones take the indices from 0, vertical ones follow
    // from hs.size().
    std::vector<std::size_t> group(n);
    std::iota(group.begin(), group.end(), 0);
    auto root = [&](std::size_t i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    std::vector<bool> crossed(n, false);
    for (std::size_t i = 0; i < hs.size(); ++i)
        for (std::size_t j = 0; j < vs.size(); ++j)
            if (cross(hs[i], vs[j])) {
                group[root(hs.size() + j)] = root(i);
                crossed[i] = crossed[hs.size() + j] = true;
            }
    std::vector<RuledTable> tables;
    for (std::size_t g = 0; g < n; ++g) {
        // Each group is handled once, at its root. A rule that crosses nothing is its own root and
        // is skipped.
        if (root(g) != g || !crossed[g])
            continue;
        PixelBox box;
        std::vector<int> ys, xs;
        for (std::size_t i = 0; i < hs.size(); ++i)
            if (root(i) == g) {
                // The thickness runs from first to last inclusive, hence the + 1 for a bottom that
                // lies outside.
                box = box.united({hs[i].from, hs[i].first, hs[i].to, hs[i].last + 1});
                ys.push_back(hs[i].at());
            }
        for (std::size_t j = 0; j < vs.size(); ++j)
            if (root(hs.size() + j) == g) {
                box = box.united({vs[j].first, vs[j].from, vs[j].last + 1, vs[j].to});
                xs.push_back(vs[j].at());
            }
        RuledTable table{box, edges(ys, box.top, box.bottom), edges(xs, box.left, box.right)};
        // Two rows need three separate horizontal edges, so a frame split only by an upright
        // divider is dropped, while a single column is enough.
        if (table.rowCount() >= 2 && table.columnCount() >= 1)
            tables.push_back(std::move(table));
    }
    // This order fixes the index that TableCell::table carries, so the list must not be rearranged
    // afterwards.
    std::sort(tables.begin(), tables.end(), [](const RuledTable& a, const RuledTable& b) {
        return a.box.top != b.box.top ? a.box.top < b.box.top : a.box.left < b.box.left;
    });
    return tables;
}

TableCell tableCellAt(const std::vector<RuledTable>& tables, int x, int y) {
    // Where boxes overlap, the earlier table takes the point.
    for (std::size_t t = 0; t < tables.size(); ++t)
        if (const int cell = tables[t].cellAt(x, y); cell >= 0)
            return {static_cast<int>(t), cell};
    return {};
}

} // namespace norvel::bookmake
