#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The folder the program runs in, which holds its "Schools.txt". Started by
// hand (the portable zip) that is the folder it was started in. Two command
// lines name another:
//
//   Frostwick.exe --schools-folder "C:\Users\me\Documents"   the log-on entry
//   Frostwick.exe --documents                                 the Start menu
//
// The Start-menu shortcut asks for the user's Documents as the system knows
// it, redirected to a server share or a cloud folder included: its working
// folder, %USERPROFILE%\Documents, need not exist, and Windows then starts the
// program in whatever folder its caller was in.
namespace StartFolder {

QString documentsOption();

// The folder to change to before anything else, by the program's arguments
// (its path first); nothing to stay where it was started. `documents` is asked
// only for the Start-menu command line.
std::optional<QString> forArguments(const QStringList &arguments,
                                    const std::function<std::optional<QString>()> &documents);

} // namespace StartFolder

// The user's Documents folder as the system knows it; nothing when it has none.
std::optional<QString> userDocumentsFolder();
