#pragma once

#include <QString>
#include <QTime>

// "[hh:mm:ss AM] ": a 12-hour clock with two-digit fields, then the given
// morning or afternoon designator (the system's, in the running program).
QString logTimestamp(QTime time, const QString &amText, const QString &pmText);
