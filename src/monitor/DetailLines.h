#pragma once

#include "SchoolStatus.h"

#include <QList>
#include <QString>

class LogSink;

// The four lines that describe a school's posted entry, the same wherever
// they are shown: "School Name: ", "School Location: ", "School Status: ",
// "Update Time: ", each followed by its value.
namespace DetailLines {

struct Line {
    QString label;
    QString value;
};

QList<Line> of(const SchoolStatus &status);

// One log entry per line, the label green and the value yellow.
void log(LogSink &sink, const SchoolStatus &status);

// The lines joined by CR LF, as the balloon shows them.
QString text(const SchoolStatus &status);

} // namespace DetailLines
