#pragma once

#include "LogLength.h"
#include "LogSegment.h"

#include <QColor>
#include <QTextCursor>
#include <QTextEdit>

class Clock;

// The activity log: a read-only rich-text box that only ever grows at its end,
// one timestamped line of coloured pieces per entry, emptied whole when it
// grows past its size limit. Text always goes in as plain text, so a school
// name or page line that looks like markup shows exactly as written.
class ActivityLog final : public QTextEdit, public LogSink {
    Q_OBJECT
public:
    explicit ActivityLog(const Clock &clock, QWidget *parent = nullptr);

    void logEntry(const LogSegments &segments) override;

    // The log's own length, line breaks counted as two characters.
    qsizetype countedLength() const { return length.value(); }

    // The one place a log colour becomes a screen colour.
    static QColor colourOf(LogColour colour);

private:
    QTextCursor endCursor() const;
    void insertPiece(QTextCursor &cursor, const QString &text, LogColour colour);

    const Clock &clock;
    LogLength length;
};
