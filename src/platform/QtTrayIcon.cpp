/*
 * Puts the program in the system tray and turns a double-click there into restoreRequested(). The
 * icon is chosen once, at construction. show() must come before showBalloon(), which refuses while
 * the tray icon is not visible, and hide() brings that state back.
 */
#include "platform/QtTrayIcon.h"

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
    painter.drawEllipse(2, 2, 18, 18);
    // The painter must let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

QSystemTrayIcon::MessageIcon messageIcon(TrayIcon::BalloonIcon icon)
{
    switch (icon) {
    case TrayIcon::BalloonIcon::Information: return QSystemTrayIcon::Information;
    case TrayIcon::BalloonIcon::Warning: return QSystemTrayIcon::Warning;
    case TrayIcon::BalloonIcon::Critical: return QSystemTrayIcon::Critical;
    case TrayIcon::BalloonIcon::None: break;
    }
    return QSystemTrayIcon::NoIcon;
}

} // namespace

QtTrayIcon::QtTrayIcon(const QIcon &icon, QObject *parent)
    : TrayIcon(parent), programIcon(icon.isNull() ? drawnIcon() : icon)
{
    connect(&tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (restores(reason))
            emit restoreRequested();
    });
}

bool QtTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTrayIcon::show(const QString &tooltip)
{
    tray.setIcon(programIcon);
    tray.setToolTip(tooltip);
    tray.show();
    // The icon is shown even when no tray exists; the answer tells whether there is one now.
    return isAvailable();
}

bool QtTrayIcon::showBalloon(const QString &title, const QString &text, BalloonIcon icon, int timeoutMs)
{
    if (!tray.isVisible())
        return false;
    // A request for 2000 ms is raised to 10000, one for 60000 is cut to 30000.
    tray.showMessage(title, text, messageIcon(icon), std::clamp(timeoutMs, MinimumBalloonMs, MaximumBalloonMs));
    return true;
}

bool QtTrayIcon::hide()
{
    // Read before hiding, since the icon no longer counts as visible afterwards.
    const bool wasShown = tray.isVisible();
    tray.hide();
    return wasShown;
}

bool QtTrayIcon::restores(QSystemTrayIcon::ActivationReason reason)
{
    return reason == QSystemTrayIcon::DoubleClick;
}
