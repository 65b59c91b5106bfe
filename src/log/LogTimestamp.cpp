/*
 * Formats a time of day as the log's bracketed 12-hour prefix.
 */
#include "LogTimestamp.h"

QString logTimestamp(QTime time, const QString &amText, const QString &pmText)
{
    const int hour24 = time.hour();
    // Hours 0 and 12 both show as 12; 13 shows as 01.
    const int hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    const auto twoDigits = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
    return QStringLiteral("[%1:%2:%3 %4] ")
        .arg(twoDigits(hour12), twoDigits(time.minute()), twoDigits(time.second()), hour24 < 12 ? amText : pmText);
}
