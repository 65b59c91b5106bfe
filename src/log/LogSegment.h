#pragma once

#include <QList>
#include <QString>

// The four colours the log writes in; the widget that shows the log turns
// them into screen colours.
enum class LogColour { Green, Yellow, Red, White };

struct LogSegment {
    LogColour colour;
    QString text;
};

using LogSegments = QList<LogSegment>;

// Where timestamped, coloured entries go. The widget log implements it; tests
// hand in a recorder.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void logEntry(const LogSegments &segments) = 0;
};
