#include "ui/FitText.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace {

bool allFit(const QWidget &window, const QList<QLabel *> &labels)
{
    return std::all_of(labels.begin(), labels.end(), [&window](const QLabel *label) {
        const int room = std::min(label->height(), window.height() - label->y());
        return label->heightForWidth(label->width()) <= room;
    });
}

} // namespace

void shrinkFontToFit(QWidget &window, const QList<QLabel *> &labels, qreal largestPoints, qreal smallestPoints)
{
    QFont font = window.font();
    if (font.pointSizeF() > 0)
        largestPoints = std::min(largestPoints, font.pointSizeF());
    for (qreal points = largestPoints; points >= smallestPoints; points -= 0.5) {
        font.setPointSizeF(points);
        window.setFont(font);
        if (allFit(window, labels))
            return;
    }
}
