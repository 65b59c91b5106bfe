/*
 * Manages the program's log-on entry as one command string in the registry. RunEntryCommand builds
 * that string when the entry is enabled and takes it apart again for the two queries, so both
 * directions must agree on its form. The queries read the registry afresh, and therefore see an
 * entry changed or deleted by other means.
 */
#include "RunValueAutostart.h"
#include "RunEntryCommand.h"

#include <QSettings>
#include <QVariant>

namespace {

const QString RunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString ValueName = QStringLiteral("Frostwick");

std::optional<QString> runCommand()
{
    QSettings run(RunKey, QSettings::NativeFormat);
    if (run.status() != QSettings::NoError || !run.contains(ValueName))
        return std::nullopt;
    return run.value(ValueName).toString();
}

} // namespace

std::optional<QString> RunValueAutostart::program()
{
    const std::optional<QString> command = runCommand();
    // The explicit optional gives both branches one type; the folder query needs none, as its
    // helper already returns an optional.
    return command ? std::optional<QString>(RunEntryCommand::program(*command)) : std::nullopt;
}

std::optional<QString> RunValueAutostart::workingFolder()
{
    const std::optional<QString> command = runCommand();
    return command ? RunEntryCommand::folder(*command) : std::nullopt;
}

// Overwrites an existing entry, so calling it again updates the path and folder.
bool RunValueAutostart::enable(const QString &program, const QString &workingFolder)
{
    QSettings run(RunKey, QSettings::NativeFormat);
    run.setValue(ValueName, RunEntryCommand::command(program, workingFolder));   // REG_SZ
    run.sync();
    return run.status() == QSettings::NoError;
}

bool RunValueAutostart::disable()
{
    QSettings run(RunKey, QSettings::NativeFormat);
    // Disabling an entry that does not exist is a success.
    if (!run.contains(ValueName))
        return run.status() == QSettings::NoError;
    run.remove(ValueName);
    run.sync();
    return run.status() == QSettings::NoError;
}

std::unique_ptr<Autostart> makeAutostart()
{
    return std::make_unique<RunValueAutostart>();
}
