/*
 * Asks the finder for the tool's path and passes it to the launcher; a missing tool and a failed
 * start end in the same notice.
 */
#include "SystemInfoStarter.h"

#include "Messages.h"
#include "ProgramLauncher.h"

QString SystemInfoStarter::unavailableText()
{
    return QStringLiteral("System Information Is Unavailable At This Time");
}

QString SystemInfoStarter::noticeTitle() { return QStringLiteral("Frostwick"); }

SystemInfoStarter::SystemInfoStarter(ToolFinder findTool, ProgramLauncher &launcher, Messages &messages)
    : findTool(std::move(findTool)), launcher(launcher), messages(messages)
{
}

void SystemInfoStarter::startSysInfo()
{
    // An empty finder counts as no tool, since calling an empty std::function would throw.
    const std::optional<QString> tool = findTool ? findTool() : std::nullopt;
    if (!tool || !launcher.start(*tool))
        messages.tell(Messages::Kind::Plain, noticeTitle(), unavailableText());
}
