/*
 * Checks how typed or stored text becomes a number: rounding to a 16-bit integer, the three
 * check-box states, and exact comparison of a decimal with a whole bound. Qt Test calls each _data
 * function first and then runs the slot of the same name once per row, with the columns fetched by
 * name. An empty optional in the expected column means that the conversion must refuse the text.
 */
#include "Conversions.h"

#include <QTest>

#include <optional>

// Lets Qt Test carry the optional in a data column; it has to stand before the first use of the
// type in addColumn or QFETCH.
Q_DECLARE_METATYPE(std::optional<int>)

class SettingsConversionsTest : public QObject {
    Q_OBJECT
private slots:
    void integer_data();
    void integer();
    void checkState_data();
    void checkState();
    void exactComparison_data();
    void exactComparison();
};

void SettingsConversionsTest::integer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("expected");
    // A typed empty optional, because a row's values must have exactly the column's type;
    // std::nullopt has a type of its own.
    const std::optional<int> fails;

    QTest::newRow("45.5 rounds to even 46") << "45.5" << std::optional(46);
    QTest::newRow("44.5 rounds to even 44") << "44.5" << std::optional(44);
    QTest::newRow("60.5 rounds to even 60") << "60.5" << std::optional(60);
    QTest::newRow("9.5 rounds to even 10") << "9.5" << std::optional(10);
    QTest::newRow("-2.5 rounds to even -2") << "-2.5" << std::optional(-2);
    // As a double this text is exactly 0.5, which would round to even 0. The expected 1 needs all
    // the digits to be looked at.
    QTest::newRow("just above a half rounds up") << "0.50000000000000000001" << std::optional(1);
    QTest::newRow("60.9") << "60.9" << std::optional(61);
    QTest::newRow("surrounding spaces") << " 60 " << std::optional(60);
    QTest::newRow("surrounding tabs") << "\t12\t" << std::optional(12);
    QTest::newRow("plus sign") << "+7" << std::optional(7);
    QTest::newRow("fraction only") << ".5" << std::optional(0);
    QTest::newRow("trailing point") << "7." << std::optional(7);
    QTest::newRow("largest") << "32767" << std::optional(32767);
    QTest::newRow("smallest") << "-32768" << std::optional(-32768);
    // The range applies after rounding: this tie lies between -32768 and -32769, and the even one
    // is still inside. Its counterpart 32767.5 goes to the even 32768 and is refused.
    QTest::newRow("-32768.5 rounds to even, inside") << "-32768.5" << std::optional(-32768);
    // Length alone is no reason to refuse: 102400 zeros before the 7 change nothing, while the
    // same number of zeros after a 1 makes a value far out of range.
    QTest::newRow("many leading zeros") << QString(100 * 1024, QLatin1Char('0')) + "7" << std::optional(7);

    QTest::newRow("empty") << "" << fails;
    QTest::newRow("one space") << " " << fails;
    QTest::newRow("word") << "abc" << fails;
    QTest::newRow("32768 too large") << "32768" << fails;
    QTest::newRow("-32769 too small") << "-32769" << fails;
    QTest::newRow("32767.5 rounds out of range") << "32767.5" << fails;
    QTest::newRow("exponent") << "1e3" << fails;
    QTest::newRow("hexadecimal") << "0x10" << fails;
    QTest::newRow("digit grouping") << "1,000" << fails;
    QTest::newRow("decimal comma") << "1,5" << fails;
    QTest::newRow("space inside") << "6 0" << fails;
    QTest::newRow("sign alone") << "-" << fails;
    QTest::newRow("point alone") << "." << fails;
    QTest::newRow("two points") << "1.2.3" << fails;
    // QChar::isDigit() accepts these characters, so a parser built on it would let them through.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0663\u0660") << fails;
    QTest::newRow("control bytes") << QString::fromLatin1("\x01\x02\x7f") << fails;
    // The literal is in two pieces because "\00" would be read as one octal escape. The length of
    // 3 is needed as well, or the string would end at the NUL and be a plain "6".
    QTest::newRow("NUL inside") << QString::fromLatin1("6\0" "0", 3) << fails;
    // Spaces and tabs around a number are allowed, a newline isn't, so QString::trimmed() would
    // accept too much.
    QTest::newRow("newline after") << "60\n" << fails;
    QTest::newRow("100 KB number") << "1" + QString(100 * 1024, QLatin1Char('0')) << fails;
}

void SettingsConversionsTest::integer()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, expected);
    const std::optional<qint16> result = Conversions::toInteger(text);
    // A mismatch ends the test function here, so below this line the result holds a value whenever
    // one is expected.
    QCOMPARE(result.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(int(*result), *expected);
}

void SettingsConversionsTest::checkState_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("expected");
    const std::optional<int> fails;

    QTest::newRow("0 clears") << "0" << std::optional(0);
    QTest::newRow("1 checks") << "1" << std::optional(1);
    QTest::newRow("2 dims") << "2" << std::optional(2);
    QTest::newRow("through the integer: 1.4") << " 1.4 " << std::optional(1);
    // The tie goes to even 2, a valid state; rounding halves up would give 3, which is refused.
    QTest::newRow("through the integer: 2.5") << "2.5" << std::optional(2);
    QTest::newRow("3") << "3" << fails;
    QTest::newRow("-1") << "-1" << fails;
    QTest::newRow("yes") << "yes" << fails;
    QTest::newRow("empty") << "" << fails;
}

void SettingsConversionsTest::checkState()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(Conversions::toCheckState(text), expected);
}

// The options' range checks compare the typed number itself, not a rounded
// or floating-point copy of it.
void SettingsConversionsTest::exactComparison_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("order");

    QTest::newRow("9.5 above 9") << "9.5" << 9 << 1;
    QTest::newRow("9 equals 9") << "9.000" << 9 << 0;
    QTest::newRow("60.9 below 61") << "60.9" << 61 << -1;
    // The nearest double is 61 itself, so a floating-point comparison would call the two equal.
    QTest::newRow("a hair below 61") << "60.99999999999999999999999" << 61 << -1;
    QTest::newRow("500.0001 above 500") << "500.0001" << 500 << 1;
    QTest::newRow("-0 equals 0") << "-0" << 0 << 0;
    QTest::newRow("-0.5 below 0") << "-0.5" << 0 << -1;
    // With two negative numbers the larger digits mean the lower value: 12 is above 9, but -12 is
    // below -9.
    QTest::newRow("-12 below -9") << "-12" << -9 << -1;
    QTest::newRow("-8.5 above -9") << "-8.5" << -9 << 1;
    // A 1 with 40 zeros fits no built-in integer type, yet it must still compare as above the
    // bound, not wrap or be refused.
    QTest::newRow("huge above") << "1" + QString(40, QLatin1Char('0')) << 61 << 1;
    QTest::newRow("huge negative below") << "-1" + QString(40, QLatin1Char('0')) << 9 << -1;
}

void SettingsConversionsTest::exactComparison()
{
    QFETCH(QString, text);
    QFETCH(int, bound);
    QFETCH(int, order);
    const auto number = DecimalNumber::parse(text);
    QVERIFY(number);
    const int result = number->compareTo(bound);
    // Only the sign of the result counts: 5 becomes 1 - 0 = 1, and -5 becomes 0 - 1 = -1.
    QCOMPARE((result > 0) - (result < 0), order);
}

QTEST_GUILESS_MAIN(SettingsConversionsTest)
#include "tst_settings_conversions.moc"
