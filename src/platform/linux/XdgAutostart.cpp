/*
 * Hands each request to a temporary AutostartEntry on the path looked up at that moment and keeps
 * no state itself, so one XdgAutostart object follows a config home that changes between calls.
 */
#include "XdgAutostart.h"

#include "AutostartEntry.h"
#include "XdgPaths.h"

std::optional<QString> XdgAutostart::program()
{
    return AutostartEntry(XdgPaths::autostartFile()).read();
}

std::optional<QString> XdgAutostart::workingFolder()
{
    return AutostartEntry(XdgPaths::autostartFile()).readWorkingFolder();
}

bool XdgAutostart::enable(const QString &program, const QString &workingFolder)
{
    return AutostartEntry(XdgPaths::autostartFile()).write(program, workingFolder);
}

bool XdgAutostart::disable()
{
    return AutostartEntry(XdgPaths::autostartFile()).remove();
}

std::unique_ptr<Autostart> makeAutostart()
{
    return std::make_unique<XdgAutostart>();
}
