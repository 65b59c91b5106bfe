#pragma once

#include "alerts/TrayTexts.h"
#include "monitor/AlertPorts.h"
#include "platform/TrayIcon.h"

#include <QMetaObject>

class TrayWindow;

// The program's notification-area icon and the hidden state of the main
// window that goes with it. While inTray() is set the check cycle raises its
// alerts.
class Tray final : public TrayPort {
public:
    static constexpr int BalloonTimeoutMs = 1;

    // Both must outlive the tray. The icon's restore requests bring the window back.
    Tray(TrayIcon &icon, TrayWindow &window);
    ~Tray() override;
    Tray(const Tray &) = delete;
    Tray &operator=(const Tray &) = delete;

    // Shows the icon and hides the window. Where the desktop has no
    // notification area the window is only minimised, so the user can still
    // bring it back from the task bar. Calling it again while in the tray
    // refreshes the one icon; it never adds a second one.
    void sendToTray();
    // Shows the window in its normal state and removes the icon.
    void restoreFromTray();
    void showBalloon(const QString &text, const QString &title, qint32 iconValue) override;
    bool inTray() const override { return inTrayNow; }

    // The main window calls this when the user un-minimises it by other means
    // than the icon (the task bar, where there is no notification area). While
    // in the tray that counts as the way back; otherwise it does nothing.
    void windowRestoredByUser();

    const TrayTexts &texts() const { return fields; }

    // 1 information, 2 warning, 3 error (the low four bits); anything else no icon.
    static TrayIcon::BalloonIcon balloonIconFor(qint32 iconValue);

private:
    TrayIcon &icon;
    TrayWindow &window;
    QMetaObject::Connection restoreConnection;
    TrayTexts fields;
    bool inTrayNow = false;
    bool restoring = false;
};
