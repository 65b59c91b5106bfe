#include "settings/StartupOption.h"

#include "settings/CheckState.h"
#include "settings/StoredSettings.h"
#include "settings/modRegistry.h"

StartupOption::StartupOption(modRegistry &registry, QString programPath, QObject *parent)
    : QObject(parent), registry(registry), programPath(std::move(programPath))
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
    Startup_Click();
}

void StartupOption::click()
{
    setState(CheckState::afterClick(current));
}

void StartupOption::Startup_Click()
{
    if (isChecked()) {
        registry.RegWriteValue(StoredSettings::runEntryPath(), programPath);
        StoredSettings::write(registry, StoredSettings::Startup, QStringLiteral("1"));
    } else {
        registry.RegDeleteValue(StoredSettings::runEntryPath());
        StoredSettings::write(registry, StoredSettings::Startup, QStringLiteral("0"));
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
