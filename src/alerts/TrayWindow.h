#pragma once

#include <QString>
#include <QtGlobal>

// What the tray needs from the main window: its caption for the tooltip, and
// the moves between on screen, minimised and hidden.
class TrayWindow {
public:
    virtual ~TrayWindow() = default;
    virtual QString caption() const = 0;
    virtual void minimize() = 0;
    // Off the screen and out of the task bar, for while the tray icon stands in.
    virtual void hideToTray() = 0;
    // Normal state (neither minimised nor maximised), shown and in front.
    virtual void showRestored() = 0;
    // Whether the window can be seen now: shown, not minimised, and exposed
    // by the window system. A window manager's first report on a window
    // mapped minimised can read as a restore; the window is not on screen then.
    virtual bool isOnScreen() const = 0;
};
