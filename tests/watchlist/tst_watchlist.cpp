/*
 * Drives WatchList through its public calls and checks the entries, the text box, the selection,
 * the log lines, the signals and what reaches the store. Each test but the last works on a
 * Fixture, where an in-memory store and a recording log let it force failed or in-place saves and
 * read back the results. The last puts a real SchoolListFile behind the list and compares the
 * bytes on disk. Table-driven tests take their rows from the slot of the same name ending in
 * _data, so the column names there must match the QFETCH names.
 */
#include "SchoolListFile.h"
#include "WatchList.h"
#include "StatusTables.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// Entries as "colour:text" pieces joined by " | ", easy to read in a failure.
class RecordingLog final : public LogSink {
public:
    // One call makes one string, so the size of lines is the number of log entries. A green
    // "School Name: " followed by a yellow "Lincoln Elementary" becomes "green:School Name:  |
    // yellow:Lincoln Elementary", with two spaces before the bar: one from the text, one from the
    // separator.
    void logEntry(const LogSegments &segments) override
    {
        QStringList parts;
        for (const LogSegment &s : segments) {
            const char *name = s.colour == LogColour::Red ? "red" : s.colour == LogColour::Green ? "green"
                             : s.colour == LogColour::Yellow ? "yellow" : "other";
            parts.append(QLatin1String(name) + u':' + s.text);
        }
        lines.append(parts.join(QStringLiteral(" | ")));
    }
    QStringList lines;
};

// load() returns loadResult, not stored, so a save is not seen by a later load; a test sets what
// the next load finds by assigning loadResult.
class MemoryStore final : public SchoolListStore {
public:
    std::optional<QStringList> load() override { return loadResult; }
    bool save(const QStringList &entries) override
    {
        // Counted before the failure check, so saves is the number of attempts, failed ones
        // included.
        ++saves;
        // A failed save leaves stored at the last list that was saved.
        if (failSaves)
            return false;
        stored = entries;
        return true;
    }
    bool lastSaveInPlace() const override { return inPlace; }
    // An empty list is a load that worked; std::nullopt is one that failed.
    std::optional<QStringList> loadResult = QStringList{};
    bool inPlace = false;
    QStringList stored;
    int saves = 0;
    bool failSaves = false;
};

struct Fixture {
    explicit Fixture(const QStringList &entries)
    {
        // Must be set before the load below, which reads it.
        store.loadResult = entries;
        list.loadSchoolList();
    }
    MemoryStore store;
    StatusTables tables;
    RecordingLog log;
    // Declared last because members are built in order of declaration: the store, tables and log
    // exist before the list is given them, and outlive it.
    WatchList list{store, tables, log};
};

const QString Lincoln = QStringLiteral("Lincoln Elementary");
const QString Riverton = QStringLiteral("Riverton High");

// The path is relative, so the IsolatedEnvironment must exist before this is called. A failed
// QVERIFY returns from this helper only; the calling test is marked failed but runs on.
void writeBytes(const QByteArray &bytes)
{
    QFile file(QStringLiteral("Schools.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The marker for a file that cannot be opened keeps a missing file from passing as an empty one.
QByteArray readBytes()
{
    QFile file(QStringLiteral("Schools.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestWatchList : public QObject {
    Q_OBJECT
private slots:
    void addSchool_data();
    void addSchool();
    void removeSchool_data();
    void removeSchool();
    void clickingTheTextBoxEmptiesIt();
    void entryClickShowsWhatTheLastCheckFound();
    void failedSaveKeepsTheEditAndSaysSo();
    void inPlaceSavesAreToldOnce();
    void loadReplacesTheEntriesOrFails();
    void addRewritesTheFile_data();
    void addRewritesTheFile();
};

void TestWatchList::addSchool_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("logged");

    const QStringList none;
    QTest::newRow("new name") << QStringList{Lincoln} << Riverton << QStringList{Lincoln, Riverton} << "" << true << none;
    // The hint text and an empty box add nothing, yet the list is still saved and the box emptied.
    QTest::newRow("hint text") << QStringList{Lincoln} << WatchList::hintText() << QStringList{Lincoln} << "" << true << none;
    QTest::newRow("empty") << QStringList{Lincoln} << "" << QStringList{Lincoln} << "" << true << none;
    // A single space counts as nothing typed, while two spaces are a name.
    QTest::newRow("one space") << QStringList{} << " " << QStringList{} << "" << true << none;
    QTest::newRow("two spaces is a name") << QStringList{} << "  " << QStringList{"  "} << "" << true << none;
    // A duplicate is the one refusal that is logged: nothing is saved and the typed text stays in
    // the box.
    QTest::newRow("exact duplicate") << QStringList{Lincoln, Riverton} << Riverton << QStringList{Lincoln, Riverton}
                                     << Riverton << false << QStringList{"red:School Already Added!"};
    QTest::newRow("letter case differs") << QStringList{Lincoln} << "lincoln elementary"
                                         << QStringList{Lincoln, "lincoln elementary"} << "" << true << none;
    // When the list already holds a one-space entry, typing one space is reported as a duplicate
    // instead of being passed over.
    QTest::newRow("listed one-space entry") << QStringList{" "} << " " << QStringList{" "} << " " << false
                                            << QStringList{"red:School Already Added!"};
}

void TestWatchList::addSchool()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    QFETCH(QString, textAfter);
    QFETCH(bool, saved);
    QFETCH(QStringList, logged);
    Fixture f(entries);
    // Created after the fixture has loaded its entries, so only signals from the click are
    // counted.
    QSignalSpy appended(&f.list, &WatchList::entryAppended);

    f.list.setSchoolText(typed);
    f.list.addSchoolClicked();

    QCOMPARE(f.list.allEntries(), after);
    QCOMPARE(f.list.schoolText(), textAfter);
    QCOMPARE(f.store.saves, saved ? 1 : 0);
    if (saved)
        QCOMPARE(f.store.stored, after);
    QCOMPARE(f.log.lines, logged);
    // The growth of the list is the expected signal count: 2 - 1 = 1 for a new name, 0 when
    // nothing was added.
    QCOMPARE(appended.count(), int(after.size() - entries.size()));
}

void TestWatchList::removeSchool_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");

    // The length of the first entry decides whether anything may be removed: "AB" has two
    // characters, so the click does nothing, even with Riverton selected in the next row.
    QTest::newRow("first shorter than 3") << QStringList{"AB", Riverton} << -1 << QStringList{"AB", Riverton} << -1;
    QTest::newRow("first shorter than 3, other selected") << QStringList{"AB", Riverton} << 1
                                                          << QStringList{"AB", Riverton} << 1;
    QTest::newRow("empty list") << QStringList{} << -1 << QStringList{} << -1;
    QTest::newRow("three characters is enough") << QStringList{"ABC", Riverton} << -1 << QStringList{Riverton} << -1;
    QTest::newRow("nothing selected removes the first") << QStringList{Lincoln, Riverton} << -1
                                                        << QStringList{Riverton} << -1;
    QTest::newRow("selected entry") << QStringList{Lincoln, Riverton} << 1 << QStringList{Lincoln} << -1;
    // Only the first entry's length matters; a two-character entry lower down can be removed.
    QTest::newRow("short entry further down") << QStringList{Lincoln, "AB"} << 1 << QStringList{Lincoln} << -1;
    // The first equal entry goes; the selection stays on the entry it was on.
    QTest::newRow("first equal entry") << QStringList{Riverton, Lincoln, Riverton} << 2
                                       << QStringList{Lincoln, Riverton} << 1;
    QTest::newRow("selection below a removed entry") << QStringList{Lincoln, Riverton, "Oak Hill"} << -1
                                                     << QStringList{Riverton, "Oak Hill"} << -1;
}

void TestWatchList::removeSchool()
{
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    Fixture f(entries);
    // Set after the fixture's load, because loading resets the selection to -1.
    f.list.setSelectedIndex(selected);

    f.list.removeSchoolClicked();

    QCOMPARE(f.list.allEntries(), after);
    QCOMPARE(f.list.selectedIndex(), selectedAfter);
    const bool changed = after != entries;
    QCOMPARE(f.store.saves, changed ? 1 : 0);
    if (changed)
        QCOMPARE(f.store.stored, after);
    // A refused removal is silent, unlike a refused duplicate.
    QVERIFY(f.log.lines.isEmpty());
}

void TestWatchList::clickingTheTextBoxEmptiesIt()
{
    Fixture f({});
    QSignalSpy shown(&f.list, &WatchList::schoolTextChanged);
    QCOMPARE(f.list.schoolText(), WatchList::hintText());
    f.list.schoolTextClicked();
    QCOMPARE(f.list.schoolText(), QString());
    f.list.setSchoolText(QStringLiteral("Riverton Hi"));
    f.list.schoolTextClicked();
    QCOMPARE(f.list.schoolText(), QString());
    // One signal for each of the two clicks; setSchoolText between them sends none, or the count
    // would be 3.
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.last().first().toString(), QString());
    QCOMPARE(f.store.saves, 0);
}

void TestWatchList::entryClickShowsWhatTheLastCheckFound()
{
    Fixture f({Lincoln, Riverton, QStringLiteral("LINCOLN ELEMENTARY")});
    f.tables.addCurrent({Lincoln, QStringLiteral("Riverton"), QStringLiteral("Closed"), QStringLiteral("6:05 AM")});
    const QStringList details{
        "green:Information:",
        "green:School Name:  | yellow:Lincoln Elementary",
        "green:School Location:  | yellow:Riverton",
        "green:School Status:  | yellow:Closed",
        "green:Update Time:  | yellow:6:05 AM",
    };

    // The record's location is "Riverton", but the lookup goes by school name, so "Riverton High"
    // finds nothing. The entry is selected all the same.
    f.list.entryClicked(1);
    QCOMPARE(f.log.lines, QStringList{"red:No information available at this time for Riverton High."});
    QCOMPARE(f.list.selectedIndex(), 1);

    f.log.lines.clear();
    f.list.entryClicked(0);
    QCOMPARE(f.log.lines, details);

    // The table lookup ignores letter case: the record found is the page's.
    f.log.lines.clear();
    f.list.entryClicked(2);
    QCOMPARE(f.log.lines, details);

    f.log.lines.clear();
    // Valid indexes are 0 to 2 here. One below and one above log nothing and leave no entry
    // selected.
    f.list.entryClicked(-1);
    f.list.entryClicked(3);
    QVERIFY(f.log.lines.isEmpty());
    QCOMPARE(f.list.selectedIndex(), -1);
    QCOMPARE(f.store.saves, 0);
}

void TestWatchList::failedSaveKeepsTheEditAndSaysSo()
{
    Fixture f({Lincoln, Riverton});
    QSignalSpy failed(&f.list, &WatchList::saveFailed);
    f.store.failSaves = true;

    f.list.setSchoolText(QStringLiteral("Oak Hill"));
    f.list.addSchoolClicked();
    // Nothing is selected, so this removes the first entry, Lincoln.
    f.list.removeSchoolClicked();
    QVERIFY(!f.list.saveSchoolList());

    QCOMPARE(f.list.allEntries(), (QStringList{Riverton, QStringLiteral("Oak Hill")}));
    // The add, the remove and the direct save each fail once, and each sends the signal and logs
    // the message.
    QCOMPARE(failed.count(), 3);
    QCOMPARE(f.log.lines, QStringList(3, QStringLiteral("red:") + WatchList::saveFailedText()));

    f.store.failSaves = false;
    QVERIFY(f.list.saveSchoolList());
    // The edits made while saving failed were kept in memory, so one good save writes them all.
    QCOMPARE(f.store.stored, f.list.allEntries());
    QCOMPARE(failed.count(), 3);
}

// Saving in place is said once per run, whichever save first needs it.
void TestWatchList::inPlaceSavesAreToldOnce()
{
    Fixture f({Lincoln, Riverton});
    QVERIFY(f.list.saveSchoolList());
    QVERIFY(f.log.lines.isEmpty());
    f.store.inPlace = true;
    f.list.setSchoolText(QStringLiteral("Oak Hill"));
    f.list.addSchoolClicked();
    f.list.removeSchoolClicked();
    QVERIFY(f.list.saveSchoolList());
    // The add, the remove and the direct save were all in place, yet only one line is logged.
    QCOMPARE(f.log.lines, QStringList{QStringLiteral("red:") + WatchList::savedInPlaceText()});
    QCOMPARE(f.store.stored, (QStringList{Riverton, QStringLiteral("Oak Hill")}));
}

void TestWatchList::loadReplacesTheEntriesOrFails()
{
    Fixture f({Lincoln});
    // Selects an entry so that the -1 expected after the reload shows the selection was really
    // cleared.
    f.list.setSelectedIndex(0);
    QSignalSpy reset(&f.list, &WatchList::entriesReset);

    f.store.loadResult = std::nullopt;
    QVERIFY(!f.list.loadSchoolList());
    // A failed load keeps the old entries and sends no reset.
    QCOMPARE(f.list.allEntries(), QStringList{Lincoln});
    QCOMPARE(reset.count(), 0);

    f.store.loadResult = QStringList{Riverton, Lincoln};
    QVERIFY(f.list.loadSchoolList());
    QCOMPARE(f.list.count(), 2);
    QCOMPARE(f.list.entry(0), Riverton);
    // An index one past the end gives an empty string.
    QCOMPARE(f.list.entry(2), QString());
    // Lincoln was selected and is in the new list too, at index 1, but the selection does not
    // follow it.
    QCOMPARE(f.list.selectedIndex(), -1);
    QCOMPARE(reset.count(), 1);
}

// Through the real file: what pressing Add School leaves on disk.
void TestWatchList::addRewritesTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("adds") << QByteArray("Lincoln Elementary\r\n") << Riverton
                          << QByteArray("Lincoln Elementary\r\nRiverton High\r\n\r\n");
    // The file starts with a bare LF, so a rewrite shows in the bytes as CR LF and a closing empty
    // line, even though the entries are the same.
    QTest::newRow("hint text rewrites") << QByteArray("Lincoln Elementary\n") << WatchList::hintText()
                                        << QByteArray("Lincoln Elementary\r\n\r\n");
    QTest::newRow("empty box rewrites") << QByteArray("Lincoln Elementary\n") << QString()
                                        << QByteArray("Lincoln Elementary\r\n\r\n");
    // The bare LF survives, which shows that a duplicate causes no save.
    QTest::newRow("duplicate leaves it") << QByteArray("Lincoln Elementary\n") << Lincoln
                                         << QByteArray("Lincoln Elementary\n");
}

void TestWatchList::addRewritesTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, typed);
    QFETCH(QByteArray, after);
    IsolatedEnvironment env;
    writeBytes(before);
    SchoolListFile file;
    StatusTables tables;
    RecordingLog log;
    WatchList list(file, tables, log);
    QVERIFY(list.loadSchoolList());

    list.setSchoolText(typed);
    list.addSchoolClicked();
    QCOMPARE(readBytes(), after);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestWatchList)
#include "tst_watchlist.moc"
