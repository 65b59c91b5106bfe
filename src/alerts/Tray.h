#pragma once

#include "alerts/AlertPorts.h"
#include "alerts/TrayIconData.h"

class NotificationArea;
class TrayWindow;

// The program's notification-area icon and the hidden state of the main
// window that goes with it. While InTray() is set the check cycle raises its
// alerts.
class Tray final : public TrayPort {
public:
    static constexpr quint32 CallbackMessage = 512;
    static constexpr quint32 IconId = 1;
    static constexpr quint32 BalloonTimeout = 1;

    // Both must outlive the tray. The tray takes over the area's callback.
    Tray(NotificationArea &area, TrayWindow &window);
    ~Tray() override;
    Tray(const Tray &) = delete;
    Tray &operator=(const Tray &) = delete;

    // Shows the icon and hides the window. Where the desktop has no
    // notification area the window is only minimised, so the user can still
    // bring it back from the task bar. Calling it again while in the tray
    // refreshes the one icon; it never adds a second one.
    void SendToTray();
    // Shows the window in its normal state and removes the icon.
    void RestoreFromTray();
    void ShowBalloon(const QString &text, const QString &title, qint32 iconValue) override;
    bool InTray() const override { return inTray; }

    // A message the main window received: 512 is decoded into TrayMessage, and
    // a left or right double-click brings the window back.
    void WindowMessage(quint32 message, qint32 lParam);
    qint32 TrayMessage() const { return trayMessage; }

    // The main window calls this when the user un-minimises it by other means
    // than the icon (the task bar, where there is no notification area). While
    // in the tray that counts as the way back; otherwise it does nothing.
    void WindowRestoredByUser();

    const TrayIconData &record() const { return data; }

private:
    NotificationArea &area;
    TrayWindow &window;
    TrayIconData data;
    bool inTray = false;
    bool restoring = false;
    qint32 trayMessage = 0;
};
