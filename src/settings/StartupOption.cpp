/*
 * Keeps the box state, the log-on entry and the stored Startup value in step. setState() and
 * click() both pass through changeTo(), and only a real change goes on to clickAction(). They
 * differ in the folder written to the entry: setState() keeps the one already there, click() takes
 * the program's working folder.
 */
#include "StartupOption.h"

#include "CheckState.h"
#include "StoredSettings.h"
#include "Autostart.h"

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
    if (changeTo(state))
        clickAction(Folder::KeepEntryFolder);
}

void StartupOption::click()
{
    if (changeTo(CheckState::afterClick(current)))
        clickAction(Folder::ChooseCurrent);
}

bool StartupOption::changeTo(int state)
{
    // The state starts at 0, so reading a stored "0" at start-up counts as no change and leaves
    // the log-on entry and the store untouched.
    if (state < CheckState::Cleared || state > CheckState::Dimmed || state == current)
        return false;
    current = state;
    // Listeners run before the click action, so they see the new state while the entry and the
    // stored value are still the old ones.
    emit stateChanged(current);
    return true;
}

QString StartupOption::entryFolder(Folder folder)
{
    if (folder == Folder::KeepEntryFolder) {
        const std::optional<QString> kept = autostart.workingFolder();
        // A missing entry or an empty folder gives nothing to keep, so the program's working
        // folder is used.
        if (kept && !kept->isEmpty())
            return *kept;
    }
    return workingFolder;
}

void StartupOption::clickAction(Folder folder)
{
    if (isChecked()) {
        autostart.enable(programPath, entryFolder(folder));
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
