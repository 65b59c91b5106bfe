#include "Tray.h"

#include "TrayWindow.h"

Tray::Tray(TrayIcon &icon, TrayWindow &window) : icon(icon), window(window)
{
    restoreConnection = QObject::connect(&icon, &TrayIcon::restoreRequested, [this] { restoreFromTray(); });
    appearedConnection = QObject::connect(&icon, &TrayIcon::appeared, [this] { trayAppeared(); });
    disappearedConnection = QObject::connect(&icon, &TrayIcon::disappeared, [this] { trayDisappeared(); });
}

Tray::~Tray()
{
    QObject::disconnect(restoreConnection);
    QObject::disconnect(appearedConnection);
    QObject::disconnect(disappearedConnection);
}

void Tray::sendToTray() { send(true); }

void Tray::startInTray() { send(false); }

void Tray::send(bool shownBefore)
{
    inTrayNow = true;
    fields.setTip(window.caption());
    icon.show(fields.tipShown());

    firstShownMinimised = !shownBefore;
    sinceSent.start();
    window.minimize();
    if (icon.isAvailable()) {
        window.hideToTray();
        windowHidden = true;
    }
}

void Tray::trayAppeared()
{
    if (!inTrayNow || windowHidden)
        return;
    window.hideToTray();
    windowHidden = true;
}

void Tray::trayDisappeared()
{
    if (!inTrayNow || !windowHidden)
        return;
    // Nothing on screen could bring the window back now: it waits minimised,
    // as where there is no notification area, and is mapped so as a window
    // that was not on screen.
    windowHidden = false;
    firstShownMinimised = true;
    sinceSent.start();
    window.minimize();
}

void Tray::restoreFromTray()
{
    // Showing the window makes it report a restore of its own; that is this
    // very restore, not a second one.
    restoring = true;
    window.showRestored();
    restoring = false;
    icon.hide();
    inTrayNow = false;
    windowHidden = false;
}

void Tray::showBalloon(const QString &text, const QString &title, qint32 iconValue)
{
    fields.setInfo(text);
    fields.setInfoTitle(title);
    icon.showBalloon(fields.infoTitleShown(), fields.infoShown(), balloonIconFor(iconValue), BalloonTimeoutMs);
}

void Tray::windowRestoredByUser()
{
    if (!inTrayNow || restoring || windowHidden)
        return;
    // A window first shown minimised can be reported restored, or even be
    // mapped normally, by a window manager that has not taken the request
    // in yet: that is not the user, who cannot have reached it so soon.
    const bool settling = firstShownMinimised && sinceSent.isValid() && sinceSent.elapsed() < WindowManagerSettleMs;
    if (window.isOnScreen() && !settling)
        restoreFromTray();
    else
        window.minimize();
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
