#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of the Windows log-on entry. Windows starts Run-key
// programs in its own folder, not the user's, so the entry names the folder
// whose "Schools.txt" was in use when it was written:
//
//     "C:\Program Files\Frostwick\Frostwick.exe" --schools-folder "C:\Users\me\Documents"
//
// These two arguments, and only they, make it change to that folder before
// it starts (StartFolder, which also knows the Start menu's command line).
namespace RunEntryCommand {

// The quoted command for `program` running in `folder` (just the program
// when no folder is given).
QString command(const QString &program, const QString &folder);

// The program a command starts: the first quoted part, or the whole text of
// an entry written without quotes.
QString program(const QString &command);

// The folder a command written by command() names; nothing for a command
// without the option.
std::optional<QString> folder(const QString &command);

// The folder named by the program's arguments (the program's path first),
// when they are exactly the entry's.
std::optional<QString> folder(const QStringList &arguments);

QString option();

} // namespace RunEntryCommand
