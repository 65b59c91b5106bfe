#include "alerts/Tray.h"

#include "alerts/TrayWindow.h"
#include "platform/NotificationArea.h"

Tray::Tray(NotificationArea &area, TrayWindow &window) : area(area), window(window)
{
    area.setCallback([this](quint32 message, qint32 lParam) { WindowMessage(message, lParam); });
}

Tray::~Tray()
{
    area.setCallback({});
}

void Tray::SendToTray()
{
    inTray = true;

    data.cbSize = TrayIconData::RecordSize;
    data.hWnd = window.nativeHandle();
    data.uID = IconId;
    data.uFlags = TrayIconData::NIF_MESSAGE | TrayIconData::NIF_ICON | TrayIconData::NIF_TIP;
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = TrayIconData::ProgramIconHandle;
    data.setTip(window.caption());
    area.ShellNotifyIcon(NotificationArea::NIM_ADD, data);

    window.minimize();
    if (area.isAvailable())
        window.hide();
}

void Tray::RestoreFromTray()
{
    // Showing the window makes it report a restore of its own; that is this
    // very restore, not a second one.
    restoring = true;
    window.showNormal();
    restoring = false;
    area.ShellNotifyIcon(NotificationArea::NIM_DELETE, data);
    inTray = false;
}

void Tray::ShowBalloon(const QString &text, const QString &title, qint32 iconValue)
{
    data.uFlags = TrayIconData::NIF_INFO;
    data.uTimeout = BalloonTimeout;
    data.dwInfoFlags = static_cast<quint32>(iconValue);
    data.setInfo(text);
    data.setInfoTitle(title);
    area.ShellNotifyIcon(NotificationArea::NIM_MODIFY, data);
}

void Tray::WindowMessage(quint32 message, qint32 lParam)
{
    if (message != CallbackMessage)
        return;
    trayMessage = static_cast<qint32>(static_cast<quint32>(lParam) & 0xFFFFu);
    if (trayMessage == NotificationArea::WM_LBUTTONDBLCLK || trayMessage == NotificationArea::WM_RBUTTONDBLCLK)
        RestoreFromTray();
}

void Tray::WindowRestoredByUser()
{
    if (inTray && !restoring)
        RestoreFromTray();
}
