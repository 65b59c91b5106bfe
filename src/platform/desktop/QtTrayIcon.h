#pragma once

#include "DesktopTray.h"
#include "TrayClicks.h"
#include "TrayIcon.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QMenu>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>
#include <optional>

// The tray icon through QSystemTrayIcon: an XEmbed tray or a StatusNotifier
// host on freedesktop desktops (balloons then go to the notification daemon),
// the shell's own notification area on Windows. Where the desktop has no
// notification area, balloons go to its notification service, and the icon
// comes up as soon as a notification area does.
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
    ~QtTrayIcon() override;

    bool show(const QString &tooltip) override;
    bool showBalloon(const QString &title, const QString &text, BalloonIcon icon, int timeoutMs) override;
    bool hide() override;
    bool isAvailable() const override;
    void setMenuActions(const QList<QAction *> &actions) override;

    // Null until a notification area was there when the icon was wanted: the
    // icon is made only then, since Qt settles its kind when it is made.
    QSystemTrayIcon *trayIcon() { return tray.get(); }
    // The host the icon went to; None before it was made.
    DesktopTray::Host host() const { return iconHost; }
    QMenu &menu() { return contextMenu; }

    static std::optional<TrayClicks::Click> clickFor(QSystemTrayIcon::ActivationReason reason);
    static QString iconName(BalloonIcon icon);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool makeIcon();
    // The desktop said its notification area may have changed: the icon
    // comes up in one that came, and one that went is reported.
    void trayChanged();
    void activated(QSystemTrayIcon::ActivationReason reason);
    void clicked(TrayClicks::Click click);

    QIcon programIcon;
    QString tip;
    bool wanted = false;
    // Whether the notification area the icon went to was there when last asked.
    bool present = false;
    DesktopTray::Host iconHost = DesktopTray::Host::None;
    std::optional<TrayClicks> clicks;
    QElapsedTimer sinceStart;
    QMenu contextMenu;
    QTimer menuDelay;
    QPoint menuAt;
    // The icon stays in place, doing nothing, until the double-click time
    // has passed since the click that took it away: the rest of a
    // double-click must not land on what the tray moves under the pointer.
    QTimer lingering;
    qint64 lastClickAtMs = -1;
    std::unique_ptr<TrayWatch> trayWatch;
    std::unique_ptr<NotificationService> notifications;
    // Last, so it goes first: it refers to the menu.
    std::unique_ptr<QSystemTrayIcon> tray;
};
