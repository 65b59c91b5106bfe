#include "WatchListBinding.h"

#include "WatchList.h"
#include "Messages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>

#include <utility>

namespace {

// Runs `change` with the list's own signals taken as the model's echo.
template <typename Change>
void mirror(bool &flag, Change &&change)
{
    const bool outer = std::exchange(flag, true);
    std::forward<Change>(change)();
    flag = outer;
}

// The save failures' messages: what went wrong, then what becomes of the edit.
QString notSaved() { return QStringLiteral("The school list could not be saved to Schools.txt.\n"); }
QString notSavedReadOnly() { return QStringLiteral("The school list could not be saved: Schools.txt is read-only.\n"); }

QString keptAndRetried()
{
    return QStringLiteral("Your changes are kept while the program runs, "
                          "and saving is tried again after every change.");
}

QString lostAtExit() { return QStringLiteral("Changes made since it was last saved are lost when the program ends."); }

} // namespace

QString WatchListBinding::saveFailureTitle() { return QStringLiteral("Error"); }
QString WatchListBinding::saveFailureText() { return notSaved() + keptAndRetried(); }
QString WatchListBinding::readOnlySaveFailureText() { return notSavedReadOnly() + keptAndRetried(); }
QString WatchListBinding::exitSaveFailureText() { return notSaved() + lostAtExit(); }
QString WatchListBinding::readOnlyExitSaveFailureText() { return notSavedReadOnly() + lostAtExit(); }

WatchListBinding::WatchListBinding(WatchList &model, QListWidget &list, QLineEdit &school, QAbstractButton &add,
                                   QAbstractButton &remove, Messages &messages, QObject *parent)
    : QObject(parent), model(model), list(list), school(school), messages(messages)
{
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSortingEnabled(false);
    rebuildList();
    school.setText(model.schoolText());

    connect(&model, &WatchList::entriesReset, this, &WatchListBinding::rebuildList);
    connect(&model, &WatchList::entryAppended, this, &WatchListBinding::appendRow);
    connect(&model, &WatchList::entryRemoved, this, &WatchListBinding::removeRow);
    connect(&model, &WatchList::selectionChanged, this, &WatchListBinding::showSelection);
    connect(&model, &WatchList::schoolTextChanged, &school, &QLineEdit::setText);
    connect(&model, &WatchList::saveFailed, this, &WatchListBinding::showSaveFailure);

    connect(&list, &QListWidget::itemSelectionChanged, this, &WatchListBinding::userChangedSelection);
    connect(&list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { userClickedRow(index.row()); });
    // Every change of the box's text, not only typed ones: assistive tools
    // set the text through the accessibility interface, and Add School must
    // see what the box shows. The model's own echo sets what it already holds.
    connect(&school, &QLineEdit::textChanged, &model, &WatchList::setSchoolText);
    connect(&add, &QAbstractButton::clicked, &model, &WatchList::addSchoolClicked);
    connect(&remove, &QAbstractButton::clicked, &model, &WatchList::removeSchoolClicked);

    list.viewport()->installEventFilter(this);
    school.installEventFilter(this);
}

bool WatchListBinding::saveBeforeExit()
{
    const bool shown = std::exchange(saveFailureShown, true);
    const bool saved = model.saveSchoolList();
    saveFailureShown = shown;
    if (!saved)
        messages.tell(Messages::Kind::Error, saveFailureTitle(),
                      model.lastSaveFoundReadOnly() ? readOnlyExitSaveFailureText() : exitSaveFailureText());
    return saved;
}

bool WatchListBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == list.viewport())
            rowBeforePress = selectedRow();
        else if (watched == &school)
            model.schoolTextClicked();
    }
    return QObject::eventFilter(watched, event);
}

void WatchListBinding::rebuildList()
{
    mirror(mirroring, [this] {
        list.clear();
        list.addItems(model.allEntries());
    });
    showSelection(model.selectedIndex());
}

void WatchListBinding::appendRow(int index)
{
    mirror(mirroring, [this, index] { list.insertItem(index, model.entry(index)); });
}

void WatchListBinding::removeRow(int index)
{
    mirror(mirroring, [this, index] { delete list.takeItem(index); });
    showSelection(model.selectedIndex());
}

void WatchListBinding::showSelection(int index)
{
    mirror(mirroring, [this, index] {
        list.setCurrentRow(index);
        if (index < 0)
            list.clearSelection();
    });
}

// A mouse press on a new row and keyboard moves both land here; the model
// logs the entry's details. Selection, not the current row, is followed: the
// view makes a row current by itself when it gains focus.
void WatchListBinding::userChangedSelection()
{
    if (mirroring)
        return;
    const QList<QListWidgetItem *> chosen = list.selectedItems();
    if (chosen.isEmpty())
        model.setSelectedIndex(-1);
    else
        model.entryClicked(list.row(chosen.first()));
}

// The row the list shows selected, or -1; noted at a mouse press so that the
// click that follows can tell whether it landed on that same row.
int WatchListBinding::selectedRow() const
{
    const QList<QListWidgetItem *> chosen = list.selectedItems();
    return chosen.isEmpty() ? -1 : list.row(chosen.first());
}

// A click on the row that was already selected changes nothing in the list,
// yet shows the details again.
void WatchListBinding::userClickedRow(int row)
{
    if (row == rowBeforePress && row >= 0)
        model.entryClicked(row);
}

// Told once per run: the log records every failed save after that, and a box
// at every edit on a full disk would only get in the way.
void WatchListBinding::showSaveFailure()
{
    if (saveFailureShown)
        return;
    saveFailureShown = true;
    messages.post(Messages::Kind::Warning, saveFailureTitle(),
                  model.lastSaveFoundReadOnly() ? readOnlySaveFailureText() : saveFailureText());
}
