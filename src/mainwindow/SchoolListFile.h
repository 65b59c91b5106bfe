#pragma once

#include <QByteArray>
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
};

// "Schools.txt": one entry per line in the system's 8-bit encoding, every
// line ended by CR LF, and one empty line after the last entry.
//
// Reading accepts any line-end convention, since the file is meant to be
// edited by hand: a line ends at CR LF, at a lone LF or at a lone CR, so no
// entry ever holds a line break. Empty lines are skipped; every other line is
// taken as it stands, spaces included.
class SchoolListFile final : public SchoolListStore {
public:
    explicit SchoolListFile(QString path = QStringLiteral("Schools.txt"));

    std::optional<QStringList> load() override;
    bool save(const QStringList &entries) override;

    QString path() const { return filePath; }

    static QStringList parse(const QByteArray &bytes);
    static QByteArray serialise(const QStringList &entries);

private:
    QString filePath;
};
