#pragma once

#include <QtGlobal>

class QScreen;
class QWidget;

// The logical dots per inch the fixed layouts are turned into pixels with:
// those of the screen the widget is on, else of the primary screen, else 96.
qreal logicalDpi(const QWidget *widget);
qreal logicalDpi(const QScreen *screen);
