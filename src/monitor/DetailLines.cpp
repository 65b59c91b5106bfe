#include "DetailLines.h"

#include "LogSegment.h"

namespace {

// The time ends its entry's line. On a page written with LF line ends the
// reading, which splits at CR LF only, runs it on to the next break the
// cleaning makes: the file's LF and whatever follows it (the closing tags,
// after the last entry) are not the time.
QString withoutLineEnd(QString time)
{
    const qsizetype lineEnd = time.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0)
        time.truncate(lineEnd);
    if (time.endsWith(QLatin1Char('\r')))
        time.chop(1);
    return time;
}

} // namespace

namespace DetailLines {

QList<Line> of(const SchoolStatus &status)
{
    return {
        {QStringLiteral("School Name: "), status.name},
        {QStringLiteral("School Location: "), status.location},
        {QStringLiteral("School Status: "), status.status},
        {QStringLiteral("Update Time: "), withoutLineEnd(status.updateTime)},
    };
}

void log(LogSink &sink, const SchoolStatus &status)
{
    for (const Line &line : of(status))
        sink.logEntry({LogSegment{LogColour::Green, line.label}, LogSegment{LogColour::Yellow, line.value}});
}

QString text(const SchoolStatus &status)
{
    QString joined;
    for (const Line &line : of(status)) {
        // The first label is not empty, so joined is empty only before the first line.
        if (!joined.isEmpty())
            joined += QStringLiteral("\r\n");
        joined += line.label + line.value;
    }
    return joined;
}

} // namespace DetailLines
