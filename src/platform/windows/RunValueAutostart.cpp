#include "platform/windows/RunValueAutostart.h"
#include "platform/RunEntryCommand.h"

#include <QSettings>
#include <QVariant>

namespace {

const QString RunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString ValueName = QStringLiteral("Frostwick");

} // namespace

std::optional<QString> RunValueAutostart::program()
{
    QSettings run(RunKey, QSettings::NativeFormat);
    if (run.status() != QSettings::NoError || !run.contains(ValueName))
        return std::nullopt;
    return RunEntryCommand::program(run.value(ValueName).toString());
}

std::optional<QString> RunValueAutostart::workingFolder()
{
    QSettings run(RunKey, QSettings::NativeFormat);
    if (run.status() != QSettings::NoError || !run.contains(ValueName))
        return std::nullopt;
    return RunEntryCommand::folder(run.value(ValueName).toString());
}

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
