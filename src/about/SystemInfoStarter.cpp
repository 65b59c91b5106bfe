#include "about/SystemInfoStarter.h"

#include "platform/ProgramLauncher.h"

SystemInfoStarter::SystemInfoStarter(ToolFinder findTool, ProgramLauncher &launcher, SystemInfoNotice &notice)
    : findTool(std::move(findTool)), launcher(launcher), notice(notice)
{
}

void SystemInfoStarter::startSysInfo()
{
    const std::optional<QString> tool = findTool ? findTool() : std::nullopt;
    if (!tool || !launcher.start(*tool))
        notice.showUnavailable();
}
