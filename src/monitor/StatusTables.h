#pragma once

#include "SchoolStatus.h"

#include <QList>
#include <QString>

#include <optional>

// A growable table of records keyed by their name, with the one-slot
// convention the check cycle and the watch list rely on: there is always at
// least one slot, a table whose slot 0 has an empty name counts as empty, and
// records lie packed from slot 0 in insertion order.
template <typename Record>
class StatusTable {
public:
    StatusTable() : records(1) {}

    // Slot of the first record whose name equals `name` ignoring letter case.
    // On an empty table the placeholder answers a search for "".
    std::optional<qsizetype> find(const QString &name) const
    {
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (QString::compare(records[i].name, name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return std::nullopt;
    }

    // Never overwrites: a record whose name is already present (in any letter
    // case) is ignored. Callers that replace a record remove it first.
    void add(const Record &record)
    {
        if (find(record.name))
            return;
        if (records[0].name.isEmpty())
            records[0] = record;
        else
            records.append(record);
    }

    // The last record is never dropped: emptying a one-slot table only clears
    // slot 0's name, leaving its other fields behind (they are unreachable,
    // since the table now counts as empty).
    void remove(const QString &name)
    {
        const std::optional<qsizetype> found = find(name);
        if (!found)
            return;
        const qsizetype last = records.size() - 1;
        for (qsizetype k = *found; k < last; ++k)
            records[k] = records[k + 1];
        if (last == 0)
            records[0].name.clear();
        else
            records.removeLast();
    }

    void reset() { records = QList<Record>(1); }

    qsizetype slotCount() const { return records.size(); }
    bool isEmpty() const { return records[0].name.isEmpty(); }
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

    std::optional<qsizetype> findCurrent(const QString &name) const { return current.find(name); }
    std::optional<qsizetype> findKnown(const QString &name) const { return known.find(name); }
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
