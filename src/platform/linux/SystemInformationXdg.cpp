#include "SystemInformationXdg.h"

#include "SystemInformation.h"

#include <QStandardPaths>

namespace SystemInformationXdg {

QStringList candidates()
{
    // Programs that show the hardware and the operating system, the job of
    // the Windows tool, before task managers that show mostly processes.
    return {
        QStringLiteral("hardinfo2"),
        QStringLiteral("hardinfo"),
        QStringLiteral("kinfocenter"),
        QStringLiteral("lshw-gtk"),
        QStringLiteral("gnome-system-monitor"),
        QStringLiteral("plasma-systemmonitor"),
        QStringLiteral("xfce4-taskmanager"),
        QStringLiteral("lxtask"),
        QStringLiteral("mate-system-monitor"),
    };
}

std::optional<QString> firstInstalled(const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return std::nullopt;
}

} // namespace SystemInformationXdg

std::optional<QString> systemInformationTool()
{
    return SystemInformationXdg::firstInstalled();
}
