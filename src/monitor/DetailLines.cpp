/*
 * Builds the label and value pairs in one list that both the log and the joined text walk, so a
 * changed label or order shows in both.
 */
#include "DetailLines.h"

#include "LogSegment.h"

namespace DetailLines {

QList<Line> of(const SchoolStatus &status)
{
    return {
        {QStringLiteral("School Name: "), status.name},
        {QStringLiteral("School Location: "), status.location},
        {QStringLiteral("School Status: "), status.status},
        {QStringLiteral("Update Time: "), status.updateTime},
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
