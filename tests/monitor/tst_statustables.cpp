/*
 * Checks how StatusTables keeps its two tables, the current and the known statuses, through
 * adding, finding, removing and resetting. A table is expected to have at least one slot: with no
 * records left that slot stays as an empty placeholder, and the next add fills it. Lookups answer
 * with a slot index or nullopt, so the tests follow records by position as well as by name. Each
 * test builds its own StatusTables and depends on no other.
 */
#include "StatusTables.h"

#include <QTest>

namespace {

using Slot = std::optional<qsizetype>;

// The location and time are the same for each record, so a test varies only the name and status.
// The emptied-slot test counts on finding this location again.
SchoolStatus school(const QString &name, const QString &status = QStringLiteral("Closed"))
{
    return SchoolStatus{name, QStringLiteral("Riverton"), status, QStringLiteral("6:05 AM")};
}

// Lists names in slot order, so comparing the result checks positions too. With no records it
// still gives one entry, the placeholder's empty name.
QStringList currentNames(const StatusTables &t)
{
    QStringList names;
    for (qsizetype i = 0; i < t.currentStatuses().slotCount(); ++i)
        names.append(t.currentStatuses()[i].name);
    return names;
}

} // namespace

class TestStatusTables : public QObject {
    Q_OBJECT
private slots:
    void freshTablesHoldOneEmptySlot()
    {
        StatusTables t;
        // A count of 1 means either no record or one record; the lookups below tell the two apart.
        QCOMPARE(t.currentStatuses().slotCount(), 1);
        QCOMPARE(t.knownStatuses().slotCount(), 1);
        QCOMPARE(t.findCurrent(QStringLiteral("Lincoln Elementary")), std::nullopt);
        QCOMPARE(t.findKnown(QStringLiteral("Lincoln Elementary")), std::nullopt);
        // The placeholder answers a search for the empty name.
        QCOMPARE(t.findCurrent(QString()), Slot(0));
    }

    void firstAddFillsSlotZeroWithoutGrowing()
    {
        StatusTables t;
        t.addCurrent(school(QStringLiteral("Lincoln Elementary")));
        QCOMPARE(t.findCurrent(QStringLiteral("Lincoln Elementary")), Slot(0));
        QCOMPARE(t.findCurrent(QStringLiteral("LINCOLN ELEMENTARY")), Slot(0));
        // Had the add appended after the placeholder, the count would be 2 and the record would be
        // in slot 1.
        QCOMPARE(t.currentStatuses().slotCount(), 1);
    }

    void removeShiftsLaterRecordsDown()
    {
        StatusTables t;
        for (const char *name : {"Alder Hill", "Birch Lane", "Cedar Point", "Dover Falls"})
            t.addCurrent(school(QString::fromLatin1(name)));
        // Four adds make four slots, not five, because the first one takes over the placeholder.
        QCOMPARE(t.currentStatuses().slotCount(), 4);

        // Birch Lane is in slot 1, so Cedar Point moves from 2 to 1 and Dover Falls from 3 to 2.
        t.removeCurrent(QStringLiteral("birch lane"));   // lookup ignores case
        QCOMPARE(currentNames(t), QStringList({"Alder Hill", "Cedar Point", "Dover Falls"}));
        // Removing from the front shifts both remaining records, which brings Dover Falls from
        // slot 2 to slot 1.
        t.removeCurrent(QStringLiteral("Alder Hill"));
        QCOMPARE(currentNames(t), QStringList({"Cedar Point", "Dover Falls"}));
        QCOMPARE(t.findCurrent(QStringLiteral("Dover Falls")), Slot(1));
        QCOMPARE(t.currentStatuses()[1].status, QStringLiteral("Closed"));
    }

    void removingTheOnlyRecordKeepsTheSlot()
    {
        StatusTables t;
        t.addCurrent(school(QStringLiteral("Lincoln Elementary")));
        t.removeCurrent(QStringLiteral("Lincoln Elementary"));
        QCOMPARE(t.currentStatuses().slotCount(), 1);
        QVERIFY(t.currentStatuses().isEmpty());
        QCOMPARE(t.findCurrent(QStringLiteral("Lincoln Elementary")), std::nullopt);
        // The other fields stay behind in the emptied slot...
        QCOMPARE(t.currentStatuses()[0].location, QStringLiteral("Riverton"));

        // ...and the next Add overwrites the whole slot without growing.
        t.addCurrent(SchoolStatus{QStringLiteral("Riverton High"), QString(), QStringLiteral("Open"), QString()});
        QCOMPARE(t.currentStatuses().slotCount(), 1);
        QCOMPARE(t.currentStatuses()[0].name, QStringLiteral("Riverton High"));
        // This would still be Riverton if the add copied only the fields that have text.
        QCOMPARE(t.currentStatuses()[0].location, QString());
    }

    void addNeverOverwrites()
    {
        StatusTables t;
        t.addCurrent(school(QStringLiteral("Lincoln Elementary"), QStringLiteral("Closed")));
        t.addCurrent(school(QStringLiteral("lincoln elementary"), QStringLiteral("Delayed 2 Hours")));
        // A name that differs only in case is a duplicate, and the second add is dropped whole:
        // the first spelling and the first status both stay.
        QCOMPARE(t.currentStatuses().slotCount(), 1);
        QCOMPARE(t.currentStatuses()[0].name, QStringLiteral("Lincoln Elementary"));
        QCOMPARE(t.currentStatuses()[0].status, QStringLiteral("Closed"));

        t.addKnown(KnownStatus{QStringLiteral("Riverton High"), QStringLiteral("Closed")});
        t.addKnown(KnownStatus{QStringLiteral("RIVERTON HIGH"), QStringLiteral("Open")});
        QCOMPARE(t.knownStatuses().slotCount(), 1);
        QCOMPARE(t.knownStatuses()[0].status, QStringLiteral("Closed"));
    }

    void removingAnAbsentNameChangesNothing()
    {
        StatusTables t;
        // With only the placeholder there, a removal must not take the last slot away.
        t.removeKnown(QStringLiteral("Riverton High"));
        QCOMPARE(t.knownStatuses().slotCount(), 1);
        QVERIFY(t.knownStatuses().isEmpty());

        t.addKnown(KnownStatus{QStringLiteral("Lincoln Elementary"), QStringLiteral("Closed")});
        t.addKnown(KnownStatus{QStringLiteral("Riverton High"), QStringLiteral("Open")});
        t.removeKnown(QStringLiteral("Riverton"));   // a prefix is not the name
        QCOMPARE(t.knownStatuses().slotCount(), 2);
        // Still slot 1, as nothing before it was removed.
        QCOMPARE(t.findKnown(QStringLiteral("Riverton High")), Slot(1));
    }

    void resetEmptiesBothTables()
    {
        StatusTables t;
        t.addCurrent(school(QStringLiteral("Alder Hill")));
        t.addCurrent(school(QStringLiteral("Birch Lane")));
        t.addKnown(KnownStatus{QStringLiteral("Alder Hill"), QStringLiteral("Closed")});
        // The current table goes in with two slots and the known one with one; both must come back
        // to a single slot.
        t.reset();
        QCOMPARE(t.currentStatuses().slotCount(), 1);
        QCOMPARE(t.knownStatuses().slotCount(), 1);
        QCOMPARE(t.findCurrent(QStringLiteral("Alder Hill")), std::nullopt);
        QCOMPARE(t.findKnown(QStringLiteral("Alder Hill")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestStatusTables)
#include "tst_statustables.moc"
