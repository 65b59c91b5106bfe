#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringConverter>

// The encoding of a hand-edited "Schools.txt", as a byte-order mark at its
// start names it: Notepad saves UTF-8 with a mark and its "Unicode" as UTF-16
// LE with one, and other editors UTF-16 BE. A file without a mark is in the
// system's 8-bit encoding. A list is written back in the encoding it was read
// in, mark included, so that the editor that made it still reads it.
class ListEncoding {
public:
    enum class Mark { None, Utf8, Utf16LE, Utf16BE };

    ListEncoding() = default;
    explicit ListEncoding(Mark mark) : kind(mark) {}

    // The encoding the start of `bytes` names.
    static ListEncoding of(QByteArrayView bytes);

    Mark mark() const { return kind; }
    QByteArray markBytes() const;
    QStringConverter::Encoding converter() const;
    // Bytes per code unit: line ends are found among whole code units.
    qsizetype unitSize() const { return kind == Mark::Utf16LE || kind == Mark::Utf16BE ? 2 : 1; }
    // The code unit that starts at byte `at`.
    char16_t unitAt(QByteArrayView bytes, qsizetype at) const;

    friend bool operator==(ListEncoding a, ListEncoding b) { return a.kind == b.kind; }
    friend bool operator!=(ListEncoding a, ListEncoding b) { return a.kind != b.kind; }

private:
    Mark kind = Mark::None;
};
