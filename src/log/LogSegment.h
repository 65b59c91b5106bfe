#pragma once

#include <QList>
#include <QString>

// Colours are kept in the 0x00BBGGRR layout the rest of the program speaks.
namespace LogColour {
constexpr quint32 Green = 65280;      // 0x00FF00
constexpr quint32 Yellow = 65535;     // 0x00FFFF
constexpr quint32 Red = 255;          // 0x0000FF
constexpr quint32 White = 16777215;   // 0xFFFFFF
}

struct LogSegment {
    quint32 colour;
    QString text;
};

using LogSegments = QList<LogSegment>;

// Where timestamped, coloured entries go. The widget log implements it; tests
// hand in a recorder.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void LogEntry(const LogSegments &segments) = 0;
};
