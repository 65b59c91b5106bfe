#pragma once

#include <QString>

#include <optional>

// The freedesktop autostart entry that starts the program at log-on: a
// desktop entry file whose Exec line runs the program. The program path is
// quoted by the desktop-entry rules, since the folder it lies in may hold
// spaces, quotes, dollar signs or percent signs.
class AutostartEntry {
public:
    explicit AutostartEntry(QString filePath);

    QString filePath() const { return path; }

    // Replaces the file in one step, so a crash never leaves half an entry.
    bool write(const QString &programPath) const;
    // The program the entry runs; nothing when there is no entry or it has no Exec line.
    std::optional<QString> read() const;
    // Succeeds when the file is gone afterwards, also when it never existed.
    bool remove() const;

    static QString desktopEntryText(const QString &programPath);
    static std::optional<QString> programPathFromEntry(const QString &entryText);
    // One Exec argument, quoted and escaped as it is written in the file.
    static QString execArgument(const QString &argument);

private:
    QString path;
};
