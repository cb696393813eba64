// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading fixture spreads the way make reads them, and scoring the hotspots
// against the pages' ground truth; shared by the accuracy test and the benchmark.

#include "logic/book/hotspot_writer.h"
#include "tests/tools/page_fixtures.h"

#include <QImage>

#include <vector>

namespace norvel::test {

struct FixtureSpread {
    QImage picture;                   // the composed spread
    std::vector<TruthSentence> truth; // boxes on the 902 x 570 canvas
};

// Spread n of fixture pages of `kind`: pages 2n and 2n + 1.
FixtureSpread fixtureSpread(int n, PageKind kind);

struct Score {
    int sentences = 0;    // in the truth
    int found = 0;        // with a hotspot of exactly its text and an IoU of 0.8 or more
    int foundLoosely = 0; // the same with an IoU of 0.5 or more
    int strays = 0;       // hotspots on no sentence of the spread
    int outOfOrder = 0;   // hotspots found loosely that come before one of an earlier sentence
    QStringList misses;
};

void score(const FixtureSpread& spread, const std::vector<WrittenHotspot>& hotspots, Score& total);

} // namespace norvel::test
