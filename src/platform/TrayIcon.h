#pragma once

#include <QObject>
#include <QString>

// The program's icon in the desktop's notification area: shown with a
// tooltip, a balloon over it, hidden again. The user asking for the window
// back through the icon (a double-click) is reported as restoreRequested.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    enum class BalloonIcon { None, Information, Warning, Critical };

    using QObject::QObject;
    ~TrayIcon() override = default;

    // Shows the icon, or refreshes its tooltip when it is already shown; it is
    // never shown twice. False when the desktop could not show it.
    virtual bool show(const QString &tooltip) = 0;
    // A balloon over the shown icon. False, and nothing shown, while the icon
    // is hidden.
    virtual bool showBalloon(const QString &title, const QString &text, BalloonIcon icon, int timeoutMs) = 0;
    // False when there was no icon to hide.
    virtual bool hide() = 0;

    // Whether the desktop has a notification area at all. Without one an
    // icon cannot be seen or clicked, so a hidden window could not be brought
    // back.
    virtual bool isAvailable() const = 0;

signals:
    void restoreRequested();
};
