#pragma once

#include "monitor/SchoolStatus.h"

#include <QList>
#include <QString>

// A growable table of records keyed by their Name, with the one-slot
// convention the check cycle and the watch list rely on: there is always at
// least one slot, a table whose slot 0 has an empty Name counts as empty, and
// records lie packed from slot 0 in insertion order.
template <typename Record>
class StatusTable {
public:
    StatusTable() : records(1) {}

    // Index of the first record whose Name equals `name` ignoring letter case,
    // or -1. On an empty table the placeholder answers a search for "".
    qint32 find(const QString &name) const
    {
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (QString::compare(records[i].Name, name, Qt::CaseInsensitive) == 0)
                return qint32(i);
        }
        return -1;
    }

    // Never overwrites: a record whose Name is already present (in any letter
    // case) is ignored. Callers that replace a record remove it first.
    void add(const Record &record)
    {
        if (find(record.Name) != -1)
            return;
        if (records[0].Name.isEmpty())
            records[0] = record;
        else
            records.append(record);
    }

    // The last record is never dropped: emptying a one-slot table only clears
    // slot 0's Name, leaving its other fields behind (they are unreachable,
    // since the table now counts as empty).
    void remove(const QString &name)
    {
        const qint32 found = find(name);
        if (found == -1)
            return;
        const qsizetype last = records.size() - 1;
        for (qsizetype k = found; k < last; ++k)
            records[k] = records[k + 1];
        if (last == 0)
            records[0].Name.clear();
        else
            records.removeLast();
    }

    void reset() { records = QList<Record>(1); }

    qsizetype slotCount() const { return records.size(); }
    bool isEmpty() const { return records[0].Name.isEmpty(); }
    const Record &operator[](qsizetype index) const { return records.at(index); }

private:
    QList<Record> records;
};

// What the page said about the watched schools at their latest fetches, and
// what the user was last told about each. Both live for the whole run and are
// never stored.
class StatusTables {
public:
    const StatusTable<SchoolStatus> &currentStatuses() const { return current; }
    const StatusTable<KnownStatus> &knownStatuses() const { return known; }

    qint32 findCurrent(const QString &name) const { return current.find(name); }
    qint32 findKnown(const QString &name) const { return known.find(name); }
    void addCurrent(const SchoolStatus &record) { current.add(record); }
    void addKnown(const KnownStatus &record) { known.add(record); }
    void removeCurrent(const QString &name) { current.remove(name); }
    void removeKnown(const QString &name) { known.remove(name); }

    // Back to one empty slot each, as at start-up.
    void reset();

private:
    StatusTable<SchoolStatus> current;
    StatusTable<KnownStatus> known;
};
