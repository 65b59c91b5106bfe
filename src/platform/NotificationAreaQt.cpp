/*
 * Carries out shell-style icon calls on a single QSystemTrayIcon and turns its activations back
 * into mouse messages. Calls enter through ShellNotifyIcon, which passes the record to apply when
 * adding or modifying. The callback number that apply stores is the one onActivated later reports
 * with, so clicks go unreported until a record has supplied a nonzero number.
 */
#include "platform/NotificationAreaQt.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

QIcon drawnIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 60, 120), 2));
    painter.setBrush(QColor(120, 180, 240));
    // With the pen 2 wide, the outline reaches one pixel beyond the ellipse, from 1 to 21, and so
    // stays inside the 22 pixel square.
    painter.drawEllipse(2, 2, 18, 18);
    painter.end();
    return QIcon(pixmap);
}

// dwInfoFlags: 1 information, 2 warning, 3 error; anything else no icon.
QSystemTrayIcon::MessageIcon balloonIcon(quint32 infoFlags)
{
    // Only the low four bits choose the icon: 0x12 gives 2, a warning.
    switch (infoFlags & 0xF) {
    case 1:
        return QSystemTrayIcon::Information;
    case 2:
        return QSystemTrayIcon::Warning;
    case 3:
        return QSystemTrayIcon::Critical;
    default:
        return QSystemTrayIcon::NoIcon;
    }
}

} // namespace

QtNotificationArea::QtNotificationArea(const QIcon &icon, QObject *parent)
    : QObject(parent), programIcon(icon.isNull() ? drawnIcon() : icon)
{
    connect(&tray, &QSystemTrayIcon::activated, this, &QtNotificationArea::onActivated);
}

bool QtNotificationArea::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtNotificationArea::ShellNotifyIcon(int message, const TrayIconData &data)
{
    switch (message) {
    case NIM_ADD:
        // The image is set before the icon is shown, as Qt warns about showing a tray icon without
        // one.
        apply(data);
        tray.show();
        return isAvailable();
    case NIM_MODIFY:
        // Like the shell, changing an icon that was never added fails.
        if (!tray.isVisible())
            return false;
        apply(data);
        return true;
    case NIM_DELETE: {
        // Read before hiding, which clears it; a second delete therefore returns false.
        const bool wasShown = tray.isVisible();
        tray.hide();
        return wasShown;
    }
    default:
        return false;
    }
}

void QtNotificationArea::apply(const TrayIconData &data)
{
    // Fields whose flag is not set keep what an earlier record gave them.
    if (data.uFlags & TrayIconData::NIF_MESSAGE)
        callbackMessage = data.uCallbackMessage;
    if (data.uFlags & TrayIconData::NIF_ICON)
        tray.setIcon(data.hIcon == TrayIconData::ProgramIconHandle ? programIcon : QIcon());
    if (data.uFlags & TrayIconData::NIF_TIP)
        tray.setToolTip(data.tipShown());
    if (data.uFlags & TrayIconData::NIF_INFO) {
        // A request of 5000 becomes 10000 and one of 60000 becomes 30000; clamping before the cast
        // also keeps large unsigned values from turning negative.
        const int timeout = static_cast<int>(std::clamp<quint32>(data.uTimeout, MinimumBalloonMs, MaximumBalloonMs));
        tray.showMessage(data.infoTitleShown(), data.infoShown(), balloonIcon(data.dwInfoFlags), timeout);
    }
}

quint16 QtNotificationArea::mouseMessageFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONUP;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONUP;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return WM_MOUSEMOVE;
}

void QtNotificationArea::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (callbackMessage != 0)
        report(callbackMessage, mouseMessageFor(reason));
}
