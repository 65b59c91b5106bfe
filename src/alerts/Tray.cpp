#include "alerts/Tray.h"

#include "alerts/TrayWindow.h"

Tray::Tray(TrayIcon &icon, TrayWindow &window) : icon(icon), window(window)
{
    restoreConnection = QObject::connect(&icon, &TrayIcon::restoreRequested, [this] { restoreFromTray(); });
}

Tray::~Tray()
{
    QObject::disconnect(restoreConnection);
}

void Tray::sendToTray()
{
    inTrayNow = true;
    fields.setTip(window.caption());
    icon.show(fields.tipShown());

    window.minimize();
    if (icon.isAvailable())
        window.hide();
}

void Tray::restoreFromTray()
{
    // Showing the window makes it report a restore of its own; that is this
    // very restore, not a second one.
    restoring = true;
    window.showNormal();
    restoring = false;
    icon.hide();
    inTrayNow = false;
}

void Tray::showBalloon(const QString &text, const QString &title, qint32 iconValue)
{
    fields.setInfo(text);
    fields.setInfoTitle(title);
    icon.showBalloon(fields.infoTitleShown(), fields.infoShown(), balloonIconFor(iconValue), BalloonTimeoutMs);
}

void Tray::windowRestoredByUser()
{
    if (inTrayNow && !restoring)
        restoreFromTray();
}

TrayIcon::BalloonIcon Tray::balloonIconFor(qint32 iconValue)
{
    switch (iconValue & 0xF) {
    case 1: return TrayIcon::BalloonIcon::Information;
    case 2: return TrayIcon::BalloonIcon::Warning;
    case 3: return TrayIcon::BalloonIcon::Critical;
    default: return TrayIcon::BalloonIcon::None;
    }
}
