#include "monitor/StatusTables.h"

#include <QTest>

namespace {

SchoolStatus school(const QString &name, const QString &status = QStringLiteral("Closed"))
{
    return SchoolStatus{name, QStringLiteral("Riverton"), status, QStringLiteral("6:05 AM")};
}

QStringList currentNames(const StatusTables &t)
{
    QStringList names;
    for (qsizetype i = 0; i < t.CurrentStatuses().slotCount(); ++i)
        names.append(t.CurrentStatuses()[i].Name);
    return names;
}

} // namespace

class TestStatusTables : public QObject {
    Q_OBJECT
private slots:
    void freshTablesHoldOneEmptySlot()
    {
        StatusTables t;
        QCOMPARE(t.CurrentStatuses().slotCount(), 1);
        QCOMPARE(t.KnownStatuses().slotCount(), 1);
        QCOMPARE(t.FindCurrent(QStringLiteral("Lincoln Elementary")), -1);
        QCOMPARE(t.FindKnown(QStringLiteral("Lincoln Elementary")), -1);
        // The placeholder answers a search for the empty name.
        QCOMPARE(t.FindCurrent(QString()), 0);
    }

    void firstAddFillsSlotZeroWithoutGrowing()
    {
        StatusTables t;
        t.AddCurrent(school(QStringLiteral("Lincoln Elementary")));
        QCOMPARE(t.FindCurrent(QStringLiteral("Lincoln Elementary")), 0);
        QCOMPARE(t.FindCurrent(QStringLiteral("LINCOLN ELEMENTARY")), 0);
        QCOMPARE(t.CurrentStatuses().slotCount(), 1);
    }

    void removeShiftsLaterRecordsDown()
    {
        StatusTables t;
        for (const char *name : {"Alder Hill", "Birch Lane", "Cedar Point", "Dover Falls"})
            t.AddCurrent(school(QString::fromLatin1(name)));
        QCOMPARE(t.CurrentStatuses().slotCount(), 4);

        t.RemoveCurrent(QStringLiteral("birch lane"));   // lookup ignores case
        QCOMPARE(currentNames(t), QStringList({"Alder Hill", "Cedar Point", "Dover Falls"}));
        t.RemoveCurrent(QStringLiteral("Alder Hill"));
        QCOMPARE(currentNames(t), QStringList({"Cedar Point", "Dover Falls"}));
        QCOMPARE(t.FindCurrent(QStringLiteral("Dover Falls")), 1);
        QCOMPARE(t.CurrentStatuses()[1].Status, QStringLiteral("Closed"));
    }

    void removingTheOnlyRecordKeepsTheSlot()
    {
        StatusTables t;
        t.AddCurrent(school(QStringLiteral("Lincoln Elementary")));
        t.RemoveCurrent(QStringLiteral("Lincoln Elementary"));
        QCOMPARE(t.CurrentStatuses().slotCount(), 1);
        QVERIFY(t.CurrentStatuses().isEmpty());
        QCOMPARE(t.FindCurrent(QStringLiteral("Lincoln Elementary")), -1);
        // The other fields stay behind in the emptied slot...
        QCOMPARE(t.CurrentStatuses()[0].Location, QStringLiteral("Riverton"));

        // ...and the next Add overwrites the whole slot without growing.
        t.AddCurrent(SchoolStatus{QStringLiteral("Riverton High"), QString(), QStringLiteral("Open"), QString()});
        QCOMPARE(t.CurrentStatuses().slotCount(), 1);
        QCOMPARE(t.CurrentStatuses()[0].Name, QStringLiteral("Riverton High"));
        QCOMPARE(t.CurrentStatuses()[0].Location, QString());
    }

    void addNeverOverwrites()
    {
        StatusTables t;
        t.AddCurrent(school(QStringLiteral("Lincoln Elementary"), QStringLiteral("Closed")));
        t.AddCurrent(school(QStringLiteral("lincoln elementary"), QStringLiteral("Delayed 2 Hours")));
        QCOMPARE(t.CurrentStatuses().slotCount(), 1);
        QCOMPARE(t.CurrentStatuses()[0].Name, QStringLiteral("Lincoln Elementary"));
        QCOMPARE(t.CurrentStatuses()[0].Status, QStringLiteral("Closed"));

        t.AddKnown(KnownStatus{QStringLiteral("Riverton High"), QStringLiteral("Closed")});
        t.AddKnown(KnownStatus{QStringLiteral("RIVERTON HIGH"), QStringLiteral("Open")});
        QCOMPARE(t.KnownStatuses().slotCount(), 1);
        QCOMPARE(t.KnownStatuses()[0].Status, QStringLiteral("Closed"));
    }

    void removingAnAbsentNameChangesNothing()
    {
        StatusTables t;
        t.RemoveKnown(QStringLiteral("Riverton High"));
        QCOMPARE(t.KnownStatuses().slotCount(), 1);
        QVERIFY(t.KnownStatuses().isEmpty());

        t.AddKnown(KnownStatus{QStringLiteral("Lincoln Elementary"), QStringLiteral("Closed")});
        t.AddKnown(KnownStatus{QStringLiteral("Riverton High"), QStringLiteral("Open")});
        t.RemoveKnown(QStringLiteral("Riverton"));   // a prefix is not the name
        QCOMPARE(t.KnownStatuses().slotCount(), 2);
        QCOMPARE(t.FindKnown(QStringLiteral("Riverton High")), 1);
    }

    void resetEmptiesBothTables()
    {
        StatusTables t;
        t.AddCurrent(school(QStringLiteral("Alder Hill")));
        t.AddCurrent(school(QStringLiteral("Birch Lane")));
        t.AddKnown(KnownStatus{QStringLiteral("Alder Hill"), QStringLiteral("Closed")});
        t.Reset();
        QCOMPARE(t.CurrentStatuses().slotCount(), 1);
        QCOMPARE(t.KnownStatuses().slotCount(), 1);
        QCOMPARE(t.FindCurrent(QStringLiteral("Alder Hill")), -1);
        QCOMPARE(t.FindKnown(QStringLiteral("Alder Hill")), -1);
    }
};

QTEST_GUILESS_MAIN(TestStatusTables)
#include "tst_statustables.moc"
