#pragma once

#include <QFont>
#include <QList>
#include <QSize>

#include <functional>

class QLabel;
class QWidget;

// The windows are laid out in fixed boxes for a small dialog font, but the
// desktop's fonts vary: a text that would not fit its box is given a smaller
// font rather than being cut off.

// `font` at the largest size from `largestPoints` down to `smallestPoints`,
// in half points, for which `fits` holds; at the smallest size tried when
// none does, and unchanged when `largestPoints` is below `smallestPoints`.
QFont fittingFont(QFont font, qreal largestPoints, qreal smallestPoints,
                  const std::function<bool(const QFont &)> &fits);

// The font, from its own size down, in which `text` wrapped to the width of
// `box` fits the box's height.
QFont fontForText(const QFont &font, const QString &text, QSize box, qreal smallestPoints);

// Starting from `largestPoints` (or the window's own size if smaller), steps
// the window's font down until every label's wrapped text fits in the part of
// its box that lies inside the window.
void shrinkFontToFit(QWidget &window, const QList<QLabel *> &labels, qreal largestPoints, qreal smallestPoints);
