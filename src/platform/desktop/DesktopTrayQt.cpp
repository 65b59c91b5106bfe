#include "DesktopTray.h"

#include <QSystemTrayIcon>
#include <QTimer>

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

namespace {

// The shell tells no one but Qt when its notification area comes up (Qt
// then adds its icons again itself), so it is asked, only while an icon is
// wanted.
class PolledTrayWatch final : public TrayWatch {
public:
    static constexpr int IntervalMs = 500;

    PolledTrayWatch()
    {
        poll.setInterval(IntervalMs);
        connect(&poll, &QTimer::timeout, this, &TrayWatch::changed);
    }
    void setWanted(bool wanted) override
    {
        if (wanted)
            poll.start();
        else
            poll.stop();
    }

private:
    QTimer poll;
};

} // namespace

std::unique_ptr<TrayWatch> makeTrayWatch()
{
    return std::make_unique<PolledTrayWatch>();
}
