#pragma once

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
};

// "Schools.txt": one entry per line in the system's 8-bit encoding, every
// line ended by CR LF, and one empty line after the last entry.
//
// Reading accepts any line-end convention, since the file is meant to be
// edited by hand: a line ends at CR LF, at a lone LF or at a lone CR, so no
// entry ever holds a line break. Empty lines are skipped; every other line is
// taken as it stands, spaces included.
//
// A hand-edited line that is not text in the system encoding (a Latin-1 é in
// a UTF-8 file) is read byte for byte as Windows-1252, as the download reads
// an 8-bit page, and written back as the very bytes it was read from: decoding
// it as the system encoding would turn the byte into U+FFFD for good.
class SchoolListFile final : public SchoolListStore {
public:
    // What the file holds: its entries, and for every entry read from a line
    // that is not text in the system encoding, that line's bytes.
    struct Content {
        QStringList entries;
        QHash<QString, QByteArray> eightBitLines;
    };

    explicit SchoolListFile(QString path = QStringLiteral("Schools.txt"));

    std::optional<QStringList> load() override;
    // The new list is written beside the old one and put in its place in one
    // step. Where the folder refuses that new file but the list itself may
    // be written (a read-only folder holding a writable Schools.txt), the
    // file is rewritten in place instead, which lastSaveInPlace() then tells.
    bool save(const QStringList &entries) override;
    bool lastSaveInPlace() const override { return inPlace; }

    QString path() const { return filePath; }

    static Content read(const QByteArray &bytes);
    static QStringList parse(const QByteArray &bytes) { return read(bytes).entries; }
    // An entry named in `eightBitLines` is written as those bytes, every other
    // one in the system encoding.
    static QByteArray serialise(const QStringList &entries, const QHash<QString, QByteArray> &eightBitLines = {});

private:
    enum class Replaced { Yes, NoNewFile, Failed };
    Replaced replace(const QByteArray &bytes);
    bool rewriteInPlace(const QByteArray &bytes);

    QString filePath;
    QHash<QString, QByteArray> eightBitLines;
    bool inPlace = false;
};
