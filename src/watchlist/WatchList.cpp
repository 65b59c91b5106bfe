#include "WatchList.h"

#include "SchoolListFile.h"
#include "DetailLines.h"
#include "StatusTables.h"

#include <utility>

QString WatchList::hintText() { return QStringLiteral("Type a School to Monitor Here!"); }
QString WatchList::alreadyAddedText() { return QStringLiteral("School Already Added!"); }
QString WatchList::saveFailedText() { return QStringLiteral("Could not save the school list to Schools.txt."); }
QString WatchList::saveReadOnlyText() { return QStringLiteral("Could not save the school list: Schools.txt is read-only."); }

QString WatchList::savedInPlaceText()
{
    return QStringLiteral(
        "The folder of Schools.txt allows no new file, so the list is rewritten in place: "
        "a crash while it is being saved could damage it.");
}

QString WatchList::loadErrorText() { return QStringLiteral("Error loading school list."); }
QString WatchList::loadErrorTitle() { return QStringLiteral("Error"); }

WatchList::WatchList(SchoolListStore &store, const StatusTables &tables, LogSink &log, QObject *parent)
    : QObject(parent), store(store), tables(tables), log(log)
{
}

bool WatchList::loadSchoolList()
{
    std::optional<QStringList> loaded = store.load();
    if (!loaded)
        return false;
    entries = std::move(*loaded);
    // A position in the old list means nothing in the new one. The reset is told first, so a view
    // has the new rows before it hears of the selection.
    selected = -1;
    emit entriesReset();
    emit selectionChanged(selected);
    return true;
}

bool WatchList::saveSchoolList()
{
    if (store.save(entries)) {
        if (store.lastSaveInPlace() && !std::exchange(inPlaceTold, true))
            log.logEntry({{LogColour::Red, savedInPlaceText()}});
        return true;
    }
    const QString said = store.lastSaveFoundReadOnly() ? saveReadOnlyText() : saveFailedText();
    log.logEntry({{LogColour::Red, said}});
    // For whoever looks after the PC: the log may have emptied by then.
    qWarning("Frostwick: %s", qPrintable(said));
    emit saveFailed();
    return false;
}

bool WatchList::lastSaveFoundReadOnly() const
{
    return store.lastSaveFoundReadOnly();
}

void WatchList::setSchoolText(const QString &text)
{
    typed = text;
}

void WatchList::schoolTextClicked()
{
    setTyped(QString());
}

void WatchList::addSchoolClicked()
{
    // A duplicate ends here: the typed text stays in the box and nothing is saved.
    if (entries.contains(typed, Qt::CaseSensitive)) {
        log.logEntry({{LogColour::Red, alreadyAddedText()}});
        return;
    }
    // Empty text, a single space and the hint are not added, but the box is still cleared and the
    // list still saved.
    if (!typed.isEmpty() && typed != QStringLiteral(" ") && typed != hintText()) {
        entries.append(typed);
        emit entryAppended(int(entries.size()) - 1);
    }
    setTyped(QString());
    saveSchoolList();
}

void WatchList::removeSchoolClicked()
{
    if (entries.isEmpty() || entries.first().size() < 3)
        return;
    if (selected >= 0)
        removeAt(int(entries.indexOf(entries[selected])));
    else
        removeAt(0);
    saveSchoolList();
}

void WatchList::entryClicked(int index)
{
    // Clicking the selected entry again emits no signal but logs its details once more.
    setSelectedIndex(index);
    if (selected >= 0)
        logDetails(entries[selected]);
}

void WatchList::setSelectedIndex(int index)
{
    // Keeps selected either at -1 or at a valid position in entries.
    const int next = index >= 0 && index < entries.size() ? index : -1;
    if (next == selected)
        return;
    selected = next;
    emit selectionChanged(selected);
}

void WatchList::removeAt(int index)
{
    entries.removeAt(index);
    // The list box keeps the selection on the same entry, and drops it with
    // the entry itself.
    const int before = selected;
    // With entry 3 selected, removing 1 moves the selection to 2, and removing 3 clears it. This
    // is settled before entryRemoved goes out, so a slot that reads selectedIndex() gets a
    // position in the shortened list.
    if (index == selected)
        selected = -1;
    else if (index < selected)
        --selected;
    emit entryRemoved(index);
    if (selected != before)
        emit selectionChanged(selected);
}

void WatchList::setTyped(const QString &text)
{
    // Always told: the box may show typing this model has not heard of yet.
    typed = text;
    emit schoolTextChanged(typed);
}

void WatchList::logDetails(const QString &name)
{
    const std::optional<qsizetype> c = tables.findCurrent(name);
    if (!c) {
        log.logEntry({{LogColour::Red, QStringLiteral("No information available at this time for ") + name + u'.'}});
        return;
    }
    const SchoolStatus &record = tables.currentStatuses()[*c];
    log.logEntry({{LogColour::Green, QStringLiteral("Information:")}});
    DetailLines::log(log, record);
}
