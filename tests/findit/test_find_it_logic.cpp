// SPDX-License-Identifier: GPL-3.0-or-later
// The find-it arithmetic: the program's pseudo-random sequence, the target
// choice and the praise sound.

#include "logic/board/find_it.h"

#include <QTest>

using namespace norvel::findit;

// Pins the find-it arithmetic to exact numbers: the sequence is stepped from known states, and the
// target choice and the praise sound are checked as functions of a draw r in 0..32767. Qt Test
// runs a slot once for each row added by the slot of the same name plus _data. The test that uses
// the shared program sequence first sets it back to state 1, so it does not depend on what ran
// before.
class TestFindItLogic : public QObject {
    Q_OBJECT
private slots:
    void sequenceFromStateOne() {
        PseudoRandom sequence;
        QCOMPARE(sequence.state(), 1u);
        // The first step gives 1 * 214013 + 2531011 = 2745024, and 2745024 / 65536 cut to an
        // integer is 41.
        const int expected[] = {41, 18467, 6334, 26500, 19169};
        for (int r : expected)
            QCOMPARE(sequence.next(), r);
        std::uint32_t state = 1;
        for (int i = 0; i < 5; ++i)
            state = state * 214013u + 2531011u;
        QCOMPARE(sequence.state(), state);
    }

    void sequenceStaysInRangeAcrossWrapAround() {
        // A state near the top wraps modulo 2^32 and still yields 0..32767.
        PseudoRandom sequence(0xFFFFFFFFu);
        for (int i = 0; i < 100000; ++i) {
            const int r = sequence.next();
            QVERIFY(r >= 0 && r <= 32767);
        }
    }

    void programSequenceIsSharedAndResettable() {
        programRandom() = PseudoRandom(1);
        QCOMPARE(programRandom().next(), 41);
        // Gives 18467 only if both calls reach one object; a fresh copy from each call would give
        // 41 again.
        QCOMPARE(programRandom().next(), 18467);
        programRandom() = PseudoRandom(1);
        QCOMPARE(programRandom().next(), 41);
    }

    void targetIndex_data() {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::newRow("no hotspots") << 0 << 0 << -1;
        QTest::newRow("no hotspots, high r") << 32767 << 0 << -1;
        QTest::newRow("one, r 0") << 0 << 1 << 0;
        QTest::newRow("one, r 16384") << 16384 << 1 << 0;
        QTest::newRow("one, r 32766") << 32766 << 1 << 0;
        QTest::newRow("one, r 32767 takes the last") << 32767 << 1 << 0;
        QTest::newRow("seven, r 0") << 0 << 7 << 0;
        // The rows fit r * count / 32767 cut to an integer: 4680 * 7 = 32760 stays at 0, 4681 * 7
        // = 32767 reaches 1.
        QTest::newRow("seven, r 4680 just below 1") << 4680 << 7 << 0;
        QTest::newRow("seven, r 4681 reaches 1") << 4681 << 7 << 1;
        QTest::newRow("seven, r 16383") << 16383 << 7 << 3;
        QTest::newRow("seven, r 16384") << 16384 << 7 << 3;
        QTest::newRow("seven, r 32766") << 32766 << 7 << 6;
        // The quotient is exactly 7 here, one past the end, so the index is held at 6.
        QTest::newRow("seven, r 32767 takes the last") << 32767 << 7 << 6;
        QTest::newRow("two, r 16383") << 16383 << 2 << 0;
        QTest::newRow("two, r 16384") << 16384 << 2 << 1;
        QTest::newRow("first draw 41 of three") << 41 << 3 << 0;
        QTest::newRow("second draw 18467 of three") << 18467 << 3 << 1;
    }
    void targetIndex() {
        QFETCH(int, r);
        QFETCH(int, count);
        QFETCH(int, index);
        // Qualified because the slot of the same name hides the function inside the class.
        QCOMPARE(norvel::findit::targetIndex(r, count), index);
    }

    void everyDrawNamesAnExistingHotspot() {
        for (int count = 1; count <= 40; ++count)
            for (int r = 0; r <= 32767; ++r) {
                const int idx = norvel::findit::targetIndex(r, count);
                if (idx < 0 || idx >= count)
                    QFAIL(qPrintable(QString("r %1 count %2 gave %3").arg(r).arg(count).arg(idx)));
            }
    }

    void praiseSoundId_data() {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("id");
        // The rows fit 152 - 2 * r / 32767 cut to an integer, so r 0 alone gives 152 and r 1
        // already falls to 151.
        QTest::newRow("0") << 0 << 152;
        QTest::newRow("1") << 1 << 151;
        QTest::newRow("16383") << 16383 << 151;
        QTest::newRow("16384") << 16384 << 150;
        QTest::newRow("32767") << 32767 << 150;
    }
    void praiseSoundId() {
        QFETCH(int, r);
        QFETCH(int, id);
        QCOMPARE(norvel::findit::praiseSoundId(r), id);
    }
};

QTEST_APPLESS_MAIN(TestFindItLogic)
#include "test_find_it_logic.moc"
