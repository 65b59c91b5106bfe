#include "SchoolNameCompletion.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

QString SchoolNameCompletion::popupName() { return QStringLiteral("School names on the page"); }

SchoolNameCompletion::SchoolNameCompletion(QLineEdit &box, QObject *parent)
    : QObject(parent), model(new QStringListModel(this)), offers(new QCompleter(model, this))
{
    offers->setCaseSensitivity(Qt::CaseInsensitive);
    offers->setFilterMode(Qt::MatchContains);
    offers->setCompletionMode(QCompleter::PopupCompletion);
    // Page order is alphabetical already, and the user may look for a name
    // by any word in it, so no sorted model is assumed.
    offers->setModelSorting(QCompleter::UnsortedModel);
    box.setCompleter(offers);

    // The popup is a window of its own, which screen readers meet through
    // its events (shown, the focused offer) rather than in the window tree:
    // its name says what it offers. Its focus stays with the box, so the
    // view announces the offer the user moves to as the focused item.
    QAbstractItemView *popup = offers->popup();
    popup->setObjectName(QStringLiteral("schoolNames"));
    popup->setAccessibleName(popupName());
}

QStringList SchoolNameCompletion::names() const
{
    return model->stringList();
}

void SchoolNameCompletion::setNames(const QStringList &names)
{
    if (names != model->stringList())
        model->setStringList(names);
}
