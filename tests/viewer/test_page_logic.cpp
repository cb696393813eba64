// SPDX-License-Identifier: GPL-3.0-or-later
// The page box reading, the previous/next and go-to arithmetic, and how long
// a book is.

#include "logic/board/go_to_page.h"
#include "logic/board/page_box.h"
#include "logic/board/page_turn.h"
#include "logic/book/book.h"

#include <QTest>
#include <climits>

using norvel::nav::Turn;

// Runs table-driven checks of the arithmetic behind paging: text to page number, one step forward
// or back, the length of a book, and page to spread. Each slot ending in _data fills a table, and
// Qt Test then runs the slot of the same name once per row, which fetches its columns by name. A
// column's name and type therefore have to agree in both slots, or the fetch fails at run time.
// The checks share no state, so rows can be added or reordered freely.
class PageLogicTest : public QObject {
    Q_OBJECT
private slots:
    void readsLikePercentD_data();
    void readsLikePercentD();
    void turns_data();
    void turns();
    void bookLength_data();
    void bookLength();
    void goesToPagesOfItsBook_data();
    void goesToPagesOfItsBook();
};

// Rows with hasValue false carry 0 only to fill the column; the check does not look at it. A text
// that reads as a real 0 would need hasValue true.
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
    // 99999999999 is above 2147483647, so the result sticks at INT_MAX instead of wrapping round
    // or counting as no number.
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
    // These are multi-byte characters, so none of their bytes is an ASCII digit and reading stops
    // before a first digit.
    QTest::newRow("full-width digits") << QByteArray("１２") << false << 0;
}

void PageLogicTest::readsLikePercentD() {
    QFETCH(QByteArray, text);
    QFETCH(bool, hasValue);
    QFETCH(int, value);
    // The view gets its length from the byte array, so the reader is not told of a terminating
    // zero and has to stop at the end of the view.
    const auto page = norvel::pagebox::readPageNumber(std::string_view(text.data(), text.size()));
    QCOMPARE(page.has_value(), hasValue);
    // An empty result must not be dereferenced, so the value is compared only where the row
    // promises one.
    if (hasValue)
        QCOMPARE(*page, value);
}

// A move to spread n reports page 2n: from spread 1 forward gives spread 2 and page 4, from 37
// back gives 36 and 72. At either end the spread stays as it was and the page is 0.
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
    // The last spread is fixed at 37 here, which is why the rows for the end of the book use 36
    // and 37.
    const Turn turn = norvel::nav::turnPage(current, 37, next);
    QCOMPARE(int(turn.kind), kind);
    QCOMPARE(turn.spread, spread);
    QCOMPARE(turn.page, page);
}

void PageLogicTest::bookLength_data() {
    QTest::addColumn<QList<int>>("pictures"); // the spreads the page package has a picture for
    QTest::addColumn<int>("last");
    QList<int> seed, shortBook, longest, tooLong;
    for (int n = 1; n <= 37; ++n)
        seed << n;
    for (int n = 1; n <= 12; ++n)
        shortBook << n;
    for (int n = 1; n <= 200; ++n)
        longest << n;
    for (int n = 1; n <= 260; ++n)
        tooLong << n;
    QTest::newRow("the school's book") << seed << 37;
    QTest::newRow("a short book") << shortBook << 12;
    QTest::newRow("one spread") << QList<int>{1} << 1;
    QTest::newRow("the longest book") << longest << 200;
    // 260 pictures without a gap still give 200, so the upper limit holds however many pictures
    // follow.
    QTest::newRow("pictures past the longest book are not shown") << tooLong << 200;
    // Counting stops at the first missing picture: 4 is absent, so the book ends at 3 although 5
    // and 6 exist.
    QTest::newRow("a gap ends the book") << QList<int>{1, 2, 3, 5, 6} << 3;
    QTest::newRow("no first picture: as the school's book") << QList<int>{2, 3} << 37;
    QTest::newRow("no pictures: as the school's book") << QList<int>{} << 37;
}

void PageLogicTest::bookLength() {
    QFETCH(QList<int>, pictures);
    QFETCH(int, last);
    // The lambda answers whether a picture id exists. Id 11000 gives 11000 - 10999 = 1, the first
    // spread, and 11036 gives 37. An id below 11000 gives 0 or less, which no row lists.
    const int found = norvel::book::lastSpreadOf(
        [&](std::uint16_t id) { return pictures.contains(int(id) - 10999); });
    QCOMPARE(found, last);
}

void PageLogicTest::goesToPagesOfItsBook_data() {
    QTest::addColumn<int>("lastSpread");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("spread"); // 0: no spread, nothing changes
    // Page 1 is the special case: halving it would give 0, yet it belongs to spread 1. From there
    // on spread n holds pages 2n and 2n + 1, so a book of 37 spreads ends at page 75 and page 76
    // is refused.
    QTest::newRow("37: page 1") << 37 << 1 << 1;
    QTest::newRow("37: page 75") << 37 << 75 << 37;
    QTest::newRow("37: page 76") << 37 << 76 << 0;
    QTest::newRow("37: page 0") << 37 << 0 << 0;
    QTest::newRow("12: page 25") << 12 << 25 << 12;
    QTest::newRow("12: page 26") << 12 << 26 << 0;
    QTest::newRow("1: page 3") << 1 << 3 << 1;
    QTest::newRow("1: page 4") << 1 << 4 << 0;
    QTest::newRow("200: page 401") << 200 << 401 << 200;
    QTest::newRow("200: page 402") << 200 << 402 << 0;
    // The largest int has to be refused like any page past the end, so the limit check must not
    // overflow on it.
    QTest::newRow("200: page INT_MAX") << 200 << INT_MAX << 0;
}

void PageLogicTest::goesToPagesOfItsBook() {
    QFETCH(int, lastSpread);
    QFETCH(int, page);
    QFETCH(int, spread);
    // Spreads count from 1, so 0 can stand for an empty result without hiding a real spread.
    QCOMPARE(norvel::nav::goToSpread(page, lastSpread).value_or(0), spread);
}

QTEST_APPLESS_MAIN(PageLogicTest)
#include "test_page_logic.moc"
