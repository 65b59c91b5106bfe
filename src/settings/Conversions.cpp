/*
 * Turns decimal text into small integers and check box states without floating point.
 * DecimalNumber::parse() reduces the text to a sign and two digit strings, and the comparison and
 * rounding work on those strings. The Conversions functions chain these steps, and a failure at
 * one step passes through as an empty result.
 */
#include "Conversions.h"

#include <limits>

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isSurroundingSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QStringView trimSpaces(QStringView text)
{
    while (!text.isEmpty() && isSurroundingSpace(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isSurroundingSpace(text.back()))
        text.chop(1);
    return text;
}

// More digits than this cannot be compared against a 64-bit bound, and need not be.
constexpr qsizetype maxExactDigits = 18;

// Takes digits only and at most 18 of them, which fits 64 bits; an empty string gives 0.
qint64 digitsValue(const QString &digits)
{
    qint64 value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - '0');
    return value;
}

} // namespace

// " -04.50 " becomes negative, "4" and "5". Digits are needed on at least one side of the point,
// so "7." and ".5" parse but "." does not.
std::optional<DecimalNumber> DecimalNumber::parse(QStringView text)
{
    text = trimSpaces(text);
    DecimalNumber number;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        number.negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    qsizetype i = 0;
    while (i < text.size() && isAsciiDigit(text.at(i)))
        ++i;
    QStringView whole = text.left(i);
    QStringView fraction;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        const qsizetype start = ++i;
        while (i < text.size() && isAsciiDigit(text.at(i)))
            ++i;
        fraction = text.mid(start, i - start);
    }
    // Characters left over after the number, such as an inner space or an exponent, make the whole
    // text fail.
    if (i != text.size() || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;

    // compareTo() and roundedToInt16() judge by digit counts, so padding zeros must go: "0060" has
    // to count as two digits.
    while (!whole.isEmpty() && whole.front() == QLatin1Char('0'))
        whole = whole.mid(1);
    while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0'))
        fraction.chop(1);
    number.wholeDigits = whole.toString();
    number.fractionDigits = fraction.toString();
    return number;
}

// For -4.5 against -4 the target is 4: the whole parts match, the fraction makes the magnitude
// larger, and the sign turns that into "below".
int DecimalNumber::compareTo(qint64 bound) const
{
    // Compare magnitudes: for a negative number, -(w + f) <=> b is (w + f) <=> -b reversed.
    const qint64 target = negative ? -bound : bound;
    int magnitudeOrder;
    if (wholeDigits.size() > maxExactDigits) {
        magnitudeOrder = 1;
    } else {
        const qint64 whole = digitsValue(wholeDigits);
        if (whole != target)
            magnitudeOrder = whole < target ? -1 : 1;
        else
            magnitudeOrder = fractionDigits.isEmpty() ? 0 : 1;
    }
    return negative ? -magnitudeOrder : magnitudeOrder;
}

std::optional<qint16> DecimalNumber::roundedToInt16() const
{
    // Seven or more digits are out of range anyway, and stopping here keeps digitsValue() within
    // its limit.
    if (wholeDigits.size() > 6)
        return std::nullopt;
    qint64 magnitude = digitsValue(wholeDigits);
    if (!fractionDigits.isEmpty()) {
        const int first = fractionDigits.front().unicode() - '0';
        // Trailing zeros are already gone, so a lone "5" is exactly one half: 2.5 gives 2, 3.5
        // gives 4, and 2.51 gives 3.
        const bool exactHalf = first == 5 && fractionDigits.size() == 1;
        if (first > 5 || (first == 5 && !exactHalf) || (exactHalf && magnitude % 2 == 1))
            ++magnitude;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    // Checked after rounding: 32767.5 rounds up to 32768 and fails, while -32768.5 stays at -32768
    // and passes.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

namespace Conversions {

std::optional<qint16> toInteger(QStringView text)
{
    const auto number = DecimalNumber::parse(text);
    if (!number)
        return std::nullopt;
    return number->roundedToInt16();
}

// Rounding comes first, so "1.4" is checked and "2.5" is dimmed, but "2.51" becomes 3 and fails.
std::optional<int> toCheckState(QStringView text)
{
    const auto value = toInteger(text);
    if (!value || *value < 0 || *value > 2)
        return std::nullopt;
    return *value;
}

} // namespace Conversions
