#pragma once

#include "TrayTexts.h"
#include "AlertPorts.h"
#include "TrayIcon.h"

#include <QElapsedTimer>
#include <QMetaObject>

class TrayWindow;

// The program's notification-area icon and the hidden state of the main
// window that goes with it. While inTray() is set the check cycle raises its
// alerts.
class Tray final : public TrayPort {
public:
    static constexpr int BalloonTimeoutMs = 1;
    // How long after a window that was not on screen is minimised in the
    // tray's stead its window manager may still report it restored.
    static constexpr int WindowManagerSettleMs = 2000;

    // Both must outlive the tray. The icon's restore requests bring the window back.
    Tray(TrayIcon &icon, TrayWindow &window);
    ~Tray() override;
    Tray(const Tray &) = delete;
    Tray &operator=(const Tray &) = delete;

    // Shows the icon and hides the window. Where the desktop has no
    // notification area the window is only minimised, so the user can still
    // bring it back from the task bar; a notification area that comes up
    // later takes the icon, and the window is hidden then. A notification
    // area that goes away while the window is hidden in it leaves the window
    // minimised in the same way, until one comes back. Calling it again
    // while in the tray refreshes the one icon; it never adds a second one.
    // Sent from the window (its menu, its close box), the window was on
    // screen for the user whatever state the window system last told: Mutter
    // can tell a window it has just mapped minimised for a moment.
    void sendToTray();
    // The same at start-up, before the window was ever shown: it is first
    // shown minimised.
    void startInTray();
    // Shows the window in its normal state and removes the icon.
    void restoreFromTray();
    void showBalloon(const QString &text, const QString &title, qint32 iconValue) override;
    bool inTray() const override { return inTrayNow; }

    // The main window calls this when the user un-minimises it by other means
    // than the icon (the task bar, where there is no notification area). While
    // it is minimised in the tray's stead that counts as the way back;
    // otherwise it does nothing. A window hidden in the tray or not on screen
    // reports such changes too, when the window manager tells it its state
    // after the program changed it, and those are not the user's: a window
    // minimised in the tray's stead that is reported un-minimised while not
    // on screen, or right after it was first shown minimised, is minimised
    // again.
    void windowRestoredByUser();

    const TrayTexts &texts() const { return fields; }

    // 1 information, 2 warning, 3 error (the low four bits); anything else no icon.
    static TrayIcon::BalloonIcon balloonIconFor(qint32 iconValue);

private:
    TrayIcon &icon;
    TrayWindow &window;
    void trayAppeared();
    void trayDisappeared();
    void send(bool shownBefore);

    QMetaObject::Connection restoreConnection;
    QMetaObject::Connection appearedConnection;
    QMetaObject::Connection disappearedConnection;
    TrayTexts fields;
    bool inTrayNow = false;
    bool restoring = false;
    bool windowHidden = false;
    bool firstShownMinimised = false;
    QElapsedTimer sinceSent;
};
