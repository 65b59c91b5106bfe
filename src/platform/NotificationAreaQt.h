#pragma once

#include "platform/NotificationArea.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

// The notification area through QSystemTrayIcon: an XEmbed tray or a
// StatusNotifier host on freedesktop desktops (balloons then go to the
// notification daemon), the shell's own area on Windows. The one tray icon
// object stands for the record's icon, so adding twice never shows two.
class QtNotificationArea final : public QObject, public NotificationArea {
    Q_OBJECT
public:
    // The shell keeps a balloon up for at least and at most this long,
    // whatever time the record asks for.
    static constexpr quint32 MinimumBalloonMs = 10000;
    static constexpr quint32 MaximumBalloonMs = 30000;

    // `icon` is the image for the program's icon handle (normally
    // ProgramIcon::icon()); a null icon is replaced by a plain drawn one, as a
    // tray cannot show an icon without an image.
    explicit QtNotificationArea(const QIcon &icon, QObject *parent = nullptr);

    bool ShellNotifyIcon(int message, const TrayIconData &data) override;
    bool isAvailable() const override;

    // The mouse message a tray activation is reported as.
    static quint16 mouseMessageFor(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon &trayIcon() { return tray; }

private:
    void apply(const TrayIconData &data);
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QIcon programIcon;
    QSystemTrayIcon tray;
    quint32 callbackMessage = 0;
};
