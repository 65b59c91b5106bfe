/*
 * Finds the logical DPI for a widget or screen, falling back to the primary screen and then to 96.
 */
#include "Dpi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

qreal logicalDpi(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

qreal logicalDpi(const QWidget *widget)
{
    return logicalDpi(widget ? widget->screen() : nullptr);
}
