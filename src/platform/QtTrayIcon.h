#pragma once

#include "platform/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>

// The tray icon through QSystemTrayIcon: an XEmbed tray or a StatusNotifier
// host on freedesktop desktops (balloons then go to the notification daemon),
// the shell's own notification area on Windows.
class QtTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    // The shell keeps a balloon up for at least and at most this long,
    // whatever time is asked for.
    static constexpr int MinimumBalloonMs = 10000;
    static constexpr int MaximumBalloonMs = 30000;

    // `icon` is the program's icon; a null icon is replaced by a plain drawn
    // one, as a tray cannot show an icon without an image.
    explicit QtTrayIcon(const QIcon &icon, QObject *parent = nullptr);

    bool show(const QString &tooltip) override;
    bool showBalloon(const QString &title, const QString &text, BalloonIcon icon, int timeoutMs) override;
    bool hide() override;
    bool isAvailable() const override;

    // Whether a tray activation asks for the window back: only a double-click.
    static bool restores(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon &trayIcon() { return tray; }

private:
    QIcon programIcon;
    QSystemTrayIcon tray;
};
