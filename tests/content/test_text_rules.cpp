// SPDX-License-Identifier: GPL-3.0-or-later
// The rules the hotspot reader's numbers and texts follow, on their own.

#include "content/gbk_text.h"
#include "logic/book/decimal.h"
#include "logic/book/text_encoding.h"

#include <QtTest>

// Checks the number parser and the UTF-8 functions against tables of inputs and expected results.
// Qt Test runs each _data slot first and then calls the slot of the same name once per row, where
// QFETCH picks the values by column name and type, so both slots of a pair must agree on these.
// The number rows pin the limits of int, and the byte rows pin which sequences are refused; each
// byte row also goes through decoding, encoding and the document text conversion.
class TestTextRules : public QObject {
    Q_OBJECT
private slots:
    void atoiValue_data();
    void atoiValue();
    void utf8Validity_data();
    void utf8Validity();
};

void TestTextRules::atoiValue_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    // All six blanks are skipped, the sign is taken, and reading stops at the first character that
    // is no digit, giving -12.
    QTest::newRow("blanks, sign, trailing") << QByteArray(" \t\n\v\f\r-12abc") << -12;
    QTest::newRow("sign alone") << QByteArray("+") << 0;
    QTest::newRow("blank between sign and digits") << QByteArray("- 5") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("one above saturates") << QByteArray("2147483648") << 2147483647;
    // Written as a difference because 2147483648 does not fit an int; its negation would have a
    // wider type than the column.
    QTest::newRow("smallest") << QByteArray("-2147483648") << (-2147483647 - 1);
    QTest::newRow("one below saturates") << QByteArray("-2147483649") << (-2147483647 - 1);
    QTest::newRow("very long digits") << QByteArray(400, '9') << 2147483647;
    QTest::newRow("leading zeros") << QByteArray("0007") << 7;
}

void TestTextRules::atoiValue() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(norvel::atoiValue(text.constData()), value);
    // Does not depend on the row: a null pointer must read as 0, like an empty text.
    QCOMPARE(norvel::atoiValue(static_cast<const char*>(nullptr)), 0);
}

void TestTextRules::utf8Validity_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("Look at me!") << true;
    QTest::newRow("two, three and four bytes")
        << QByteArray("\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x90\xB1") << true;
    QTest::newRow("GBK") << QByteArray("\xC4\xE3\xBA\xC3") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    // Decodes to 0x110000, one above the highest code point.
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("cut off at the end") << QByteArray("ok\xE4\xBD") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    // Decodes to 0xFFFF, which three bytes can already hold, so the four-byte form is refused.
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << false;
    QTest::newRow("no lead byte above F4") << QByteArray("\xF5\x80\x80\x80") << false;
}

void TestTextRules::utf8Validity() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QCOMPARE(norvel::isValidUtf8(view), valid);
    // The code points of the same bytes, and back.
    std::vector<char32_t> codePoints{U'x'};
    // The vector starts with one element to show that decoding replaces what was there: a failure
    // must leave it empty, and a success must not append to it.
    QCOMPARE(norvel::decodeUtf8(view, codePoints), valid);
    QCOMPARE(norvel::encodeUtf8(codePoints), valid ? std::string(view) : std::string());
    // toUcs4 counts code points, not UTF-16 units, so the row of two, three and four bytes expects
    // 3.
    QCOMPARE(static_cast<qsizetype>(codePoints.size()),
             valid ? QString::fromUtf8(bytes).toUcs4().size() : 0);
    // Whatever comes in, what goes out is valid UTF-8.
    QVERIFY(norvel::isValidUtf8(norvel::documentTextToUtf8(view)));
}

// Only core classes are used here, so the test runs without a display.
QTEST_GUILESS_MAIN(TestTextRules)
#include "test_text_rules.moc"
