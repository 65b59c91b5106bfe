#pragma once

#include <QStringView>

// The log's size rule: it holds at most Limit characters, counting every line
// break as two (carriage return and line feed), and is emptied whole once an
// insertion takes it past that. The widget stores one character per break, so
// the count is kept here from what was inserted rather than read back.
class LogLength {
public:
    static constexpr qsizetype Limit = 5000;

    // Length of a piece of text as the log counts it: CR LF, a lone CR and a
    // lone LF are each one line break of two characters.
    static qsizetype measure(QStringView text);

    // Adds one insertion. Returns true when the log must be cleared now; the
    // count then starts again from zero.
    bool addInsertion(QStringView text);

    qsizetype value() const { return count; }
    void reset() { count = 0; }

private:
    qsizetype count = 0;
};
