// SPDX-License-Identifier: GPL-3.0-or-later
// The page box reading and the previous/next arithmetic.

#include "logic/board/page_box.h"
#include "logic/board/page_turn.h"

#include <QTest>
#include <climits>

using norvel::nav::Turn;

class PageLogicTest : public QObject {
    Q_OBJECT
private slots:
    void readsLikePercentD_data();
    void readsLikePercentD();
    void turns_data();
    void turns();
};

void PageLogicTest::readsLikePercentD_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << QByteArray("30") << true << 30;
    QTest::newRow("trailing letters") << QByteArray("7abc") << true << 7;
    QTest::newRow("leading blank") << QByteArray(" 12") << true << 12;
    QTest::newRow("leading tab and newline") << QByteArray("\t\n5") << true << 5;
    QTest::newRow("plus sign") << QByteArray("+9") << true << 9;
    QTest::newRow("minus sign") << QByteArray("-1") << true << -1;
    QTest::newRow("leading zeros") << QByteArray("0012") << true << 12;
    QTest::newRow("stops at blank") << QByteArray("1 2") << true << 1;
    QTest::newRow("int max") << QByteArray("2147483647") << true << INT_MAX;
    QTest::newRow("int min") << QByteArray("-2147483648") << true << INT_MIN;
    QTest::newRow("too large saturates") << QByteArray("99999999999") << true << INT_MAX;
    QTest::newRow("far too large saturates")
        << QByteArray("123456789012345678901234567890") << true << INT_MAX;
    QTest::newRow("too small saturates") << QByteArray("-99999999999") << true << INT_MIN;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0;
    QTest::newRow("blanks only") << QByteArray("   ") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("blank after sign") << QByteArray("+ 4") << false << 0;
    QTest::newRow("two signs") << QByteArray("--4") << false << 0;
    QTest::newRow("full-width digits") << QByteArray("１２") << false << 0;
}

void PageLogicTest::readsLikePercentD() {
    QFETCH(QByteArray, text);
    QFETCH(bool, hasValue);
    QFETCH(int, value);
    const auto page = norvel::pagebox::readPageNumber(std::string_view(text.data(), text.size()));
    QCOMPARE(page.has_value(), hasValue);
    if (hasValue)
        QCOMPARE(*page, value);
}

void PageLogicTest::turns_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("spread");
    QTest::addColumn<int>("page");
    QTest::newRow("next from 1") << 1 << true << int(Turn::Moved) << 2 << 4;
    QTest::newRow("next to last") << 36 << true << int(Turn::Moved) << 37 << 74;
    QTest::newRow("next on last") << 37 << true << int(Turn::AtLast) << 37 << 0;
    QTest::newRow("previous from 2") << 2 << false << int(Turn::Moved) << 1 << 2;
    QTest::newRow("previous from last") << 37 << false << int(Turn::Moved) << 36 << 72;
    QTest::newRow("previous on 1") << 1 << false << int(Turn::AtFirst) << 1 << 0;
}

void PageLogicTest::turns() {
    QFETCH(int, current);
    QFETCH(bool, next);
    QFETCH(int, kind);
    QFETCH(int, spread);
    QFETCH(int, page);
    const Turn turn = norvel::nav::turnPage(current, 37, next);
    QCOMPARE(int(turn.kind), kind);
    QCOMPARE(turn.spread, spread);
    QCOMPARE(turn.page, page);
}

QTEST_APPLESS_MAIN(PageLogicTest)
#include "test_page_logic.moc"
