#include "about/SystemInfoStarter.h"

#include "platform/ProgramFolder.h"
#include "platform/ProgramLauncher.h"
#include "platform/SystemKeys.h"

#include <QFileInfo>

SystemInfoStarter::SystemInfoStarter(SystemKeys &keys, ProgramLauncher &launcher, SystemInfoNotice &notice)
    : reader(keys), launcher(launcher), notice(notice)
{
}

void SystemInfoStarter::StartSysInfo()
{
    // Where the tool records its own path.
    QString path;
    if (reader.GetKeyValue(SystemKeys::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                           QStringLiteral("PATH"), path)) {
        startOrComplain(path);
        return;
    }

    // Older systems record only the folder of the shared tools.
    QString folder;
    if (reader.GetKeyValue(SystemKeys::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), folder)) {
        const QString program = folder + ProgramFolder::separator() + QStringLiteral("MSINFO32.EXE");
        if (QFileInfo(program).isFile()) {
            startOrComplain(program);
            return;
        }
    }

    notice.showUnavailable();
}

void SystemInfoStarter::startOrComplain(const QString &program)
{
    if (!launcher.start(program))
        notice.showUnavailable();
}
