#pragma once

#include <QRect>
#include <QSize>
#include <QtMath>

// Window layouts are written in twips (1/1440 inch) and turned into pixels
// with the screen's logical DPI, so they keep their proportions on any screen.
inline int twipsToPixels(int twips, qreal logicalDpi)
{
    return qRound(twips * logicalDpi / 1440.0);
}

inline QRect twipsRect(int left, int top, int width, int height, qreal logicalDpi)
{
    return QRect(twipsToPixels(left, logicalDpi), twipsToPixels(top, logicalDpi),
                 twipsToPixels(width, logicalDpi), twipsToPixels(height, logicalDpi));
}

inline QSize twipsSize(int width, int height, qreal logicalDpi)
{
    return QSize(twipsToPixels(width, logicalDpi), twipsToPixels(height, logicalDpi));
}
