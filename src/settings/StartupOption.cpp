#include "settings/StartupOption.h"

#include "monitor/CheckState.h"
#include "settings/StoredSettings.h"
#include "platform/Autostart.h"

StartupOption::StartupOption(SettingsStore &store, Autostart &autostart, QString programPath,
                             QString workingFolder, QObject *parent)
    : QObject(parent), store(store), autostart(autostart), programPath(std::move(programPath)),
      workingFolder(std::move(workingFolder))
{
}

bool StartupOption::isChecked() const
{
    return CheckState::isChecked(current);
}

void StartupOption::setState(int state)
{
    if (state < CheckState::Cleared || state > CheckState::Dimmed || state == current)
        return;
    current = state;
    emit stateChanged(current);
    clickAction();
}

void StartupOption::click()
{
    setState(CheckState::afterClick(current));
}

void StartupOption::clickAction()
{
    if (isChecked()) {
        autostart.enable(programPath, workingFolder);
        StoredSettings::write(store, StoredSettings::Startup, QStringLiteral("1"));
    } else {
        autostart.disable();
        StoredSettings::write(store, StoredSettings::Startup, QStringLiteral("0"));
    }
}

QString StartupOption::executableName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Frostwick.exe");
#else
    return QStringLiteral("Frostwick");
#endif
}

QString StartupOption::programPathIn(const QString &folder, QChar separator)
{
    return folder + separator + executableName();
}
