#pragma once

#include "TrayWindow.h"

#include <QString>
#include <QTest>
#include <QWidget>

// A real top-level window with the main window's caption, for tests that
// send it to the tray and bring it back.
class MainWindowStandIn final : public QWidget, public TrayWindow {
public:
    MainWindowStandIn()
    {
        setWindowTitle(QStringLiteral("Frostwick v1.0.5 by Quennick"));
        resize(320, 160);
    }
    QString caption() const override { return windowTitle(); }
    void minimize() override { showMinimized(); }
    void hideToTray() override { hide(); }
    void showRestored() override { showNormal(); }
    bool isOnScreen() const override { return isVisible() && !isMinimized(); }

    // Shows the window and waits until the display has put it on the screen.
    bool showExposed()
    {
        show();
        return QTest::qWaitForWindowExposed(this);
    }
};
