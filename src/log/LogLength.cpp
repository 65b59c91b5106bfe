/*
 * Counts the log's size with two characters per line break, whatever its form.
 */
#include "LogLength.h"

qsizetype LogLength::measure(QStringView text)
{
    qsizetype length = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            // Skips the LF of a pair, so "a\r\nb" counts 1 + 2 + 1 = 4.
            if (i + 1 < size && text[i + 1] == u'\n')
                ++i;
            length += 2;
        } else if (c == u'\n') {
            length += 2;
        } else {
            ++length;
        }
    }
    return length;
}

bool LogLength::addInsertion(QStringView text)
{
    count += measure(text);
    // Exactly 5000 still fits; 5001 empties the log.
    if (count <= Limit)
        return false;
    count = 0;
    return true;
}
