#pragma once

#include <QString>

#include <optional>

// The freedesktop autostart entry that starts the program at log-on: a
// desktop entry file whose Exec line runs the program. The program path is
// quoted by the desktop-entry rules, since the folder it lies in may hold
// spaces, quotes, dollar signs or percent signs. Its Path line names the
// folder the program runs in, where it keeps its school list: without it the
// desktop starts the program in the home folder.
class AutostartEntry {
public:
    explicit AutostartEntry(QString filePath);

    QString filePath() const { return path; }

    // Replaces the file in one step, so a crash never leaves half an entry.
    bool write(const QString &programPath, const QString &workingFolder) const;
    // The program the entry runs; nothing when there is no entry or it has no Exec line.
    std::optional<QString> read() const;
    // The entry's Path; nothing when there is no entry or it has no Path line.
    std::optional<QString> readWorkingFolder() const;
    // Succeeds when the file is gone afterwards, also when it never existed.
    bool remove() const;

    // No Path line when `workingFolder` is empty.
    static QString desktopEntryText(const QString &programPath, const QString &workingFolder);
    static std::optional<QString> programPathFromEntry(const QString &entryText);
    static std::optional<QString> workingFolderFromEntry(const QString &entryText);
    // One Exec argument, quoted and escaped as it is written in the file.
    static QString execArgument(const QString &argument);

private:
    std::optional<QString> text() const;

    QString path;
};
