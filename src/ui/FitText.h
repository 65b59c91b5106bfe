#pragma once

#include <QList>

class QLabel;
class QWidget;

// The windows here are laid out in fixed boxes for a small dialog font, but
// the desktop's fonts vary. Starting from `largestPoints` (or the window's own
// size if smaller), this steps the window's font down in half points, no
// further than `smallestPoints`, until every label's wrapped text fits in the
// part of its box that lies inside the window.
void shrinkFontToFit(QWidget &window, const QList<QLabel *> &labels, qreal largestPoints, qreal smallestPoints);
