#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A number written in plain decimal: optional spaces around it, an optional
// sign, digits with an optional fraction ("60", " -4.5 ", ".5", "7."). No
// exponents, no hexadecimal, no digit grouping, no locale: the stored values
// and the fields are read the same way on every machine. The digits are kept
// as written, so comparisons and rounding are exact however long the text.
class DecimalNumber {
public:
    static std::optional<DecimalNumber> parse(QStringView text);

    // <0, 0 or >0 as the number is below, equal to or above `bound`
    // (a bound of at most 18 digits).
    int compareTo(qint64 bound) const;
    bool isAbove(qint64 bound) const { return compareTo(bound) > 0; }
    bool isBelow(qint64 bound) const { return compareTo(bound) < 0; }

    // Rounded to the nearest integer, halves to the even neighbour; nothing
    // when the result lies outside the 16-bit signed range.
    std::optional<qint16> roundedToInt16() const;

private:
    bool negative = false;
    QString wholeDigits;     // without leading zeros; empty for 0
    QString fractionDigits;  // without trailing zeros; empty for none
};

// The conversions applied when stored text is put into a holder.
namespace Conversions {

std::optional<qint16> toInteger(QStringView text);
// 0 cleared, 1 checked, 2 dimmed: the integer of the text, any other value fails.
std::optional<int> toCheckState(QStringView text);

} // namespace Conversions
