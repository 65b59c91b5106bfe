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
    virtual void hide() = 0;
    // Normal state (neither minimised nor maximised) and shown.
    virtual void showNormal() = 0;
};
