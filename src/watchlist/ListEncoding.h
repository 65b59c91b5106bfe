#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringConverter>

// The encoding of a hand-edited "Schools.txt". A byte-order mark at its start
// names it: Notepad saves UTF-8 with a mark and its "Unicode" as UTF-16 LE
// with one, and other editors UTF-16 BE. Without a mark, a file that is valid
// UTF-8 and holds a byte above 127 is UTF-8: Notepad's default ("UTF-8") since
// Windows 10 1903, and what nearly every other editor saves. Any other file
// without a mark is in the system's 8-bit encoding (the ANSI code page on
// Windows). A list is written back in the encoding it was read in, mark
// included or left out as it was, so that the editor that made it still reads
// it and no file ever holds two encodings.
class ListEncoding {
public:
    enum class Kind { System, Utf8, Utf8WithMark, Utf16LE, Utf16BE };

    ListEncoding() = default;
    explicit ListEncoding(Kind kind) : which(kind) {}

    // The encoding of a file that holds `bytes`.
    static ListEncoding of(QByteArrayView bytes);
    // Whether `bytes` start with a byte-order mark.
    static bool startsWithMark(QByteArrayView bytes);

    Kind kind() const { return which; }
    QByteArray markBytes() const;
    QStringConverter::Encoding converter() const;
    // Bytes per code unit: line ends are found among whole code units.
    qsizetype unitSize() const { return which == Kind::Utf16LE || which == Kind::Utf16BE ? 2 : 1; }
    // The code unit that starts at byte `at`.
    char16_t unitAt(QByteArrayView bytes, qsizetype at) const;

    friend bool operator==(ListEncoding a, ListEncoding b) { return a.which == b.which; }
    friend bool operator!=(ListEncoding a, ListEncoding b) { return a.which != b.which; }

private:
    Kind which = Kind::System;
};
