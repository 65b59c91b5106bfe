/*
 * Answers, sets and clears the program's autostart by building a new AutostartEntry on the XDG
 * autostart file in each call, so nothing is cached between calls.
 */
#include "platform/XdgAutostart.h"

#include "platform/AutostartEntry.h"
#include "platform/XdgPaths.h"

std::optional<QString> XdgAutostart::program()
{
    return AutostartEntry(XdgPaths::autostartFile()).read();
}

// The second argument is ignored.
bool XdgAutostart::enable(const QString &program, const QString &)
{
    return AutostartEntry(XdgPaths::autostartFile()).write(program);
}

bool XdgAutostart::disable()
{
    return AutostartEntry(XdgPaths::autostartFile()).remove();
}

std::unique_ptr<Autostart> makeAutostart()
{
    return std::make_unique<XdgAutostart>();
}
