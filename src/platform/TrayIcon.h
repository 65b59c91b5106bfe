#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;

// The program's icon in the desktop's notification area: shown with a
// tooltip, a balloon over it, hidden again. The user asking for the window
// back through the icon (a double-click, the menu's Restore, a click on a
// balloon) is reported as restoreRequested.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    enum class BalloonIcon { None, Information, Warning, Critical };

    using QObject::QObject;
    ~TrayIcon() override = default;

    // Shows the icon, or refreshes its tooltip when it is already shown; it is
    // never shown twice. False when the desktop could not show it: the icon
    // then comes up when a notification area does (see appeared()).
    virtual bool show(const QString &tooltip) = 0;
    // A balloon over the shown icon, or where the desktop has no notification
    // area, through its notification service. False, and nothing shown,
    // while the icon is hidden.
    virtual bool showBalloon(const QString &title, const QString &text, BalloonIcon icon, int timeoutMs) = 0;
    // False when there was no icon to hide.
    virtual bool hide() = 0;

    // Whether the desktop has a notification area at all. Without one an
    // icon cannot be seen or clicked, so a hidden window could not be brought
    // back.
    virtual bool isAvailable() const = 0;

    // The commands of the icon's menu, after its own Restore: the main
    // window's own actions, so the menu does what the window's menus do.
    virtual void setMenuActions(const QList<QAction *> &actions) { Q_UNUSED(actions); }

signals:
    void restoreRequested();
    // A notification area came up while the icon was wanted, and the icon is
    // now in it.
    void appeared();
    // The notification area the icon was in went away while the icon was
    // wanted; appeared() follows if one comes back.
    void disappeared();
};
