#include "DesktopTray.h"

#include <QSystemTrayIcon>

// Where the tray is the shell's own notification area (Windows), it embeds
// the icon, and asking Qt has no lasting effect.
DesktopTray::Host DesktopTray::current()
{
    return QSystemTrayIcon::isSystemTrayAvailable() ? Host::Embedding : Host::None;
}

bool DesktopTray::isPresent(Host host)
{
    return host == Host::Embedding && QSystemTrayIcon::isSystemTrayAvailable();
}

std::unique_ptr<NotificationService> makeNotificationService()
{
    return nullptr;
}
