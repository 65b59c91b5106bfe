#pragma once

#include "LogSegment.h"

#include <QList>
#include <QString>
#include <QStringList>

// Keeps every log entry as its segments, for tests that check colours and
// texts without a widget.
class RecordingLog final : public LogSink {
public:
    void logEntry(const LogSegments &segments) override { entries.append(segments); }

    // Each entry's texts joined, for comparing whole conversations at once.
    QStringList texts() const
    {
        QStringList out;
        for (const LogSegments &entry : entries) {
            QString line;
            for (const LogSegment &segment : entry)
                line += segment.text;
            out.append(line);
        }
        return out;
    }

    void clear() { entries.clear(); }

    QList<LogSegments> entries;
};
