#pragma once

#include "FileReplacement.h"
#include "ListEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Where the watch list is kept between runs.
class SchoolListStore {
public:
    virtual ~SchoolListStore() = default;
    // The stored entries, or nothing when the list cannot be kept: the store
    // cannot be created, read, or written to.
    virtual std::optional<QStringList> load() = 0;
    // True once the whole list is stored; on false the previous list is
    // still there, unchanged.
    virtual bool save(const QStringList &entries) = 0;
    // Whether the last save that succeeded had to give up replacing the list
    // in one step, so that a crash during it could have left it half written.
    virtual bool lastSaveInPlace() const { return false; }
    // Whether the last save failed because the list is marked read-only.
    virtual bool lastSaveFoundReadOnly() const { return false; }
};

// "Schools.txt": one entry per line, every line ended by CR LF, and one empty
// line after the last entry. A file is read in the encoding ListEncoding finds
// for it (a byte-order mark's, UTF-8, or the system's 8-bit encoding) and
// written back in that same encoding.
//
// Reading accepts any line-end convention, since the file is meant to be
// edited by hand: a line ends at CR LF, at a lone LF or at a lone CR, so no
// entry ever holds a line break. Empty lines are skipped; every other line is
// taken as it stands, spaces included.
//
// A hand-edited line that is not text in the file's encoding (a Latin-1 é in
// a UTF-8 file) is read byte for byte as Windows-1252, as the download reads
// an 8-bit page, and written back as the very bytes it was read from: decoding
// it as the file's encoding would turn the byte into U+FFFD for good.
class SchoolListFile final : public SchoolListStore {
public:
    // What the file holds: its entries, its encoding, and for every entry
    // read from a line that is not text in that encoding, that line's bytes.
    struct Content {
        QStringList entries;
        QHash<QString, QByteArray> eightBitLines;
        ListEncoding encoding;
    };

    explicit SchoolListFile(QString path = QStringLiteral("Schools.txt"), FileReplacement replacement = {});

    // A list marked read-only is refused, as one that cannot be opened for
    // writing is.
    std::optional<QStringList> load() override;
    // A list marked read-only is left alone: the save fails at once, which
    // lastSaveFoundReadOnly() then tells. Otherwise the new list is written
    // beside the old one and put in its place in one step. Where the folder
    // refuses that new file but the list itself may be written (a read-only
    // folder holding a writable Schools.txt), the file is rewritten in place
    // instead, which lastSaveInPlace() then tells.
    bool save(const QStringList &entries) override;
    bool lastSaveInPlace() const override { return inPlace; }
    bool lastSaveFoundReadOnly() const override { return readOnly; }

    QString path() const { return filePath; }

    static Content read(const QByteArray &bytes);
    static QStringList parse(const QByteArray &bytes) { return read(bytes).entries; }
    // An entry named in `eightBitLines` is written as those bytes, every other
    // one in `encoding`.
    static QByteArray serialise(const QStringList &entries, const QHash<QString, QByteArray> &eightBitLines = {},
                                ListEncoding encoding = {});

private:
    bool rewriteInPlace(const QByteArray &bytes);

    QString filePath;
    FileReplacement replacement;
    QHash<QString, QByteArray> eightBitLines;
    ListEncoding encoding;
    bool inPlace = false;
    bool readOnly = false;
};
