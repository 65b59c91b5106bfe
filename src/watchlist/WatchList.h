#pragma once

#include "LogSegment.h"
#include "WatchListView.h"

#include <QObject>
#include <QString>
#include <QStringList>

class SchoolListStore;
class StatusTables;

// The watched schools in list order, the selected entry and the text of the
// box new names are typed into, with what the list's buttons and clicks do.
// The list box mirrors this model through its signals; the check cycle reads
// it through WatchListView.
class WatchList final : public QObject, public WatchListView {
    Q_OBJECT
public:
    static QString hintText();
    static QString alreadyAddedText();
    static QString saveFailedText();
    static QString saveReadOnlyText();
    static QString savedInPlaceText();
    static QString loadErrorText();
    static QString loadErrorTitle();

    WatchList(SchoolListStore &store, const StatusTables &tables, LogSink &log, QObject *parent = nullptr);

    // WatchListView
    int count() const override { return int(entries.size()); }
    QString entry(int index) const override { return entries.value(index); }

    const QStringList &allEntries() const { return entries; }
    int selectedIndex() const { return selected; }
    QString schoolText() const { return typed; }

    // Replaces the entries with the stored list. False when the list cannot
    // be kept (the program then tells the user and ends); the entries are
    // left as they were.
    bool loadSchoolList();

    // Stores the entries. On failure the list keeps every edit, a red line
    // says so in the log, naming a read-only list as such, and saveFailed()
    // is emitted. The first save of a run
    // that had to rewrite the file in place says so once in the log.
    bool saveSchoolList();
    // Whether the last save failed because the list is marked read-only.
    bool lastSaveFoundReadOnly() const;

    // What the user does.
    void setSchoolText(const QString &text);  // typing in the box
    void schoolTextClicked();
    void addSchoolClicked();
    void removeSchoolClicked();
    void entryClicked(int index);             // -1 or out of range: no selection
    void setSelectedIndex(int index);         // selection only, nothing logged

signals:
    void entriesReset();
    void entryAppended(int index);
    void entryRemoved(int index);
    void selectionChanged(int index);
    void schoolTextChanged(const QString &text);
    void saveFailed();

private:
    void removeAt(int index);
    void setTyped(const QString &text);
    void logDetails(const QString &name);

    SchoolListStore &store;
    const StatusTables &tables;
    LogSink &log;
    QStringList entries;
    int selected = -1;
    QString typed = hintText();
    bool inPlaceTold = false;
};
