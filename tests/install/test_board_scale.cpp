// SPDX-License-Identifier: GPL-3.0-or-later
// The board's scale factor: the one the launcher picks for a work area, and
// the variable's text that carries it to the viewer.

#include "logic/board/board_scale.h"

#include <QtTest>

using namespace norvel::launch;

class TestBoardScale : public QObject {
    Q_OBJECT
private slots:
    void factorForWorkArea_data();
    void factorForWorkArea();
    void variableText_data();
    void variableText();
    void formattedFactorsReadBack();
};

void TestBoardScale::factorForWorkArea_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("factor");
    // The board's 76 px too wide for the screen: shrunk to fit its width.
    QTest::newRow("1024x768") << 1024 << 768 << 0.93;
    QTest::newRow("1366x768 height bound") << 1366 << 768 << 1.06;
    QTest::newRow("1920x1080") << 1920 << 1080 << 1.49;
    QTest::newRow("1920x1080 minus a 40 px panel") << 1920 << 1040 << 1.43;
    QTest::newRow("3840x2160 capped at the pictures' 2x") << 3840 << 2160 << 2.0;
    QTest::newRow("exactly the board") << 1100 << 723 << 1.0;
    QTest::newRow("one pixel short") << 1099 << 723 << 0.99;
    QTest::newRow("800x600 keeps the 1024x768 floor") << 800 << 600 << 0.93;
    QTest::newRow("no work area") << 0 << 0 << 1.0;
    QTest::newRow("negative") << -5 << 700 << 1.0;
}

void TestBoardScale::factorForWorkArea() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, factor);
    const double chosen = boardScaleFactor(width, height);
    QCOMPARE(chosen, factor);
    // Above the floor, the board of the chosen factor never leaves the work area.
    if (chosen > kMinBoardScale && width > 0 && height > 0) {
        QVERIFY(std::lround(kBoardWidth * chosen) <= width);
        QVERIFY(std::lround(kBoardHeight * chosen) <= height);
    }
}

void TestBoardScale::variableText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("factor"); // 0: refused
    QTest::newRow("plain") << "1.49" << 1.49;
    QTest::newRow("integer") << "2" << 2.0;
    QTest::newRow("lowest") << "0.5" << 0.5;
    QTest::newRow("highest") << "4" << 4.0;
    QTest::newRow("too small") << "0.49" << 0.0;
    QTest::newRow("too large") << "4.01" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("comma") << "1,5" << 0.0;
    QTest::newRow("sign") << "+1.5" << 0.0;
    QTest::newRow("exponent") << "1e0" << 0.0;
    QTest::newRow("trailing space") << "1.5 " << 0.0;
    QTest::newRow("two points") << "1.2.3" << 0.0;
    QTest::newRow("bare point") << "1." << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("long") << "1.000000000000000000001" << 0.0;
}

void TestBoardScale::variableText() {
    QFETCH(QString, text);
    QFETCH(double, factor);
    const auto parsed = parseBoardScale(text.toStdString());
    if (factor == 0.0)
        QVERIFY(!parsed);
    else
        QCOMPARE(parsed.value_or(-1), factor);
}

void TestBoardScale::formattedFactorsReadBack() {
    // What the launcher writes is what the viewer reads.
    for (double f : {0.93, 1.0, 1.06, 1.49, 2.0})
        QCOMPARE(parseBoardScale(formatBoardScale(f)).value_or(-1), f);
}

QTEST_GUILESS_MAIN(TestBoardScale)
#include "test_board_scale.moc"
