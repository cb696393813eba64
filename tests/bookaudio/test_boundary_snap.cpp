// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the pause each sentence boundary moves into.

#include "tools/bookmake/audio/boundary_snap.h"

#include <QTest>

using namespace norvel::bookaudio;

using Spans = std::vector<Span>;
using Choice = std::vector<int>; // the pause of each boundary, -1 for none
Q_DECLARE_METATYPE(Spans)
Q_DECLARE_METATYPE(Choice)

class TestBoundarySnap : public QObject {
    Q_OBJECT
private slots:
    void choosesOrderedPauses_data() {
        QTest::addColumn<Spans>("expected");
        QTest::addColumn<Spans>("pauses");
        QTest::addColumn<Choice>("choice");
        QTest::newRow("each in its pause")
            << Spans{{1.0, 1.3}, {3.0, 3.3}} << Spans{{1.1, 1.5}, {2.9, 3.4}} << Choice{0, 1};
        QTest::newRow("the overlapping pause over a nearer stop")
            << Spans{{2.0, 2.4}} << Spans{{1.7, 1.85}, {2.2, 2.8}} << Choice{1};
        // Both estimates are nearest the second pause; the first boundary
        // takes the first one rather than both sharing a pause.
        QTest::newRow("two boundaries near one pause")
            << Spans{{2.3, 2.4}, {2.6, 2.7}} << Spans{{1.8, 2.1}, {2.5, 2.9}} << Choice{0, 1};
        QTest::newRow("no pause anywhere near")
            << Spans{{1.0, 1.2}, {5.0, 5.2}} << Spans{{5.1, 5.5}} << Choice{-1, 0};
        QTest::newRow("no pauses at all") << Spans{{1.0, 1.2}} << Spans{} << Choice{-1};
        QTest::newRow("no boundaries") << Spans{} << Spans{{1.0, 1.4}} << Choice{};
    }

    void choosesOrderedPauses() {
        QFETCH(Spans, expected);
        QFETCH(Spans, pauses);
        QFETCH(Choice, choice);
        const auto chosen = choosePauses(expected, pauses);
        Choice got;
        for (const auto& c : chosen)
            got.push_back(c ? static_cast<int>(*c) : -1);
        QCOMPARE(got, choice);
    }
};

QTEST_GUILESS_MAIN(TestBoundarySnap)
#include "test_boundary_snap.moc"
