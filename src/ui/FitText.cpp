/*
 * Lowers a font by half points until a caller's test says the text fits. fittingFont runs the
 * search; fontForText measures each candidate with font metrics alone, while shrinkFontToFit sets
 * it on the real window and asks the labels.
 */
#include "FitText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace {

bool allFit(const QWidget &window, const QList<QLabel *> &labels)
{
    return std::all_of(labels.begin(), labels.end(), [&window](const QLabel *label) {
        // A label at y 180, 40 high, in a window 200 high has only 20 pixels of room.
        const int room = std::min(label->height(), window.height() - label->y());
        return label->heightForWidth(label->width()) <= room;
    });
}

} // namespace

QFont fittingFont(QFont font, qreal largestPoints, qreal smallestPoints,
                  const std::function<bool(const QFont &)> &fits)
{
    for (qreal points = largestPoints; points >= smallestPoints; points -= 0.5) {
        font.setPointSizeF(points);
        if (fits(font))
            break;
    }
    return font;
}

QFont fontForText(const QFont &font, const QString &text, QSize box, qreal smallestPoints)
{
    return fittingFont(font, font.pointSizeF(), smallestPoints, [&](const QFont &candidate) {
        // The height is left wide open so that the result shows all the wrapped text needs.
        const QRect needed = QFontMetrics(candidate).boundingRect(QRect(0, 0, box.width(), 100000),
                                                                  Qt::TextWordWrap, text);
        return needed.height() <= box.height();
    });
}

void shrinkFontToFit(QWidget &window, const QList<QLabel *> &labels, qreal largestPoints, qreal smallestPoints)
{
    // A font sized in pixels reports -1 points, which must not become the starting size.
    const QFont own = window.font();
    if (own.pointSizeF() > 0)
        largestPoints = std::min(largestPoints, own.pointSizeF());
    window.setFont(fittingFont(own, largestPoints, smallestPoints, [&](const QFont &candidate) {
        window.setFont(candidate);
        return allFit(window, labels);
    }));
}
