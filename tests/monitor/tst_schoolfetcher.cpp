/*
 * Checks how SchoolFetcher keeps the status tables in step with the closings page, and which
 * addresses ClosingsPageAddress accepts from the environment. The first tests set the page on a
 * FakePageSource, fetch by school name and then look in StatusTables, the only place a fetch
 * result is seen. The demo test runs the same path over HTTP, with files found through
 * FROSTWICK_SOURCE_DIR. The address test runs once per data row and changes the process
 * environment through a guard that puts it back.
 */
#include "FakePageSource.h"
#include "LoopbackHttpServer.h"
#include "MonitorTestHelpers.h"
#include "ClosingsPageAddress.h"
#include "SchoolFetcher.h"
#include "StatusTables.h"
#include "NetworkPageSource.h"

#include <QFile>
#include <QTest>

namespace {

// Returns an empty array if the file can't be opened, so a caller has to check for that before
// using the contents.
QByteArray demoFile(const QString &relative)
{
    QFile file(qEnvironmentVariable("FROSTWICK_SOURCE_DIR") + QStringLiteral("/demo/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Sets or removes one environment variable for the length of a scope. The destructor restores the
// earlier state, also when a failed QVERIFY or QCOMPARE returns early from the test.
class ScopedEnv {
public:
    // The old state is read in the initialisers, before the body changes the variable.
    ScopedEnv(const char *name, const QByteArray &value) : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        // Null and empty differ here: QByteArray() removes the variable, while QByteArray("") is
        // not null and goes to qputenv.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    // Only the pointer is kept, so the string must outlive the guard; the callers pass literals.
    const char *name;
    QByteArray old;
    // Kept apart from the old value, because an empty value alone can't tell a variable set to
    // nothing from one that was not set.
    bool had;
};

} // namespace

class TestSchoolFetcher : public QObject {
    Q_OBJECT
private slots:
    void fetchReplacesTheRecordFromTheLatestPage()
    {
        StatusTables tables;
        FakePageSource source;
        SchoolFetcher fetcher(tables, source, QStringLiteral("http://127.0.0.1:1/closings/index.html"));
        const QString name = QStringLiteral("Lincoln Elementary");

        source.page = closingsPage({{name, "Riverton", "Closed", "6:05 AM"}});
        fetcher.fetchSchool(name);
        QCOMPARE(source.requests, QStringList{"http://127.0.0.1:1/closings/index.html"});
        QCOMPARE(tables.currentStatuses()[tables.findCurrent(name).value()].status, QStringLiteral("Closed"));

        source.page = closingsPage({{name, "Riverton", "Delayed 2 Hours", "6:40 AM"}});
        fetcher.fetchSchool(name);
        // Still one slot after two fetches: the second record took the place of the first, so
        // index 0 is the school.
        QCOMPARE(tables.currentStatuses().slotCount(), 1);
        QCOMPARE(tables.currentStatuses()[0].status, QStringLiteral("Delayed 2 Hours"));

        source.page.clear();   // a failed download
        fetcher.fetchSchool(name);
        QCOMPARE(tables.findCurrent(name), std::nullopt);
    }

    // The page still lists the school, but in other letter case than the second request. That
    // fetch must not leave the first one's record behind.
    void fetchOfAnotherCaseDropsTheRecord()
    {
        StatusTables tables;
        FakePageSource source;
        SchoolFetcher fetcher(tables, source, QStringLiteral("file:///closings/index.html"));
        source.page = closingsPage({{"Lincoln Elementary", "Riverton", "Closed", "6:05 AM"}});
        fetcher.fetchSchool(QStringLiteral("Lincoln Elementary"));
        fetcher.fetchSchool(QStringLiteral("LINCOLN ELEMENTARY"));
        QCOMPARE(tables.findCurrent(QStringLiteral("Lincoln Elementary")), std::nullopt);
    }

    // The sample page and list, downloaded for real from a loopback server:
    // both watched schools are found with their posted details.
    void demoPageListsTheDemoSchools()
    {
        const QByteArray page = demoFile(QStringLiteral("closings/index.html"));
        const QByteArray list = demoFile(QStringLiteral("Schools.txt"));
        QVERIFY(!page.isEmpty());
        QVERIFY(list.endsWith("\r\n\r\n"));
        // The blank line at the end of the list yields empty parts, which are skipped:
        // "A\r\nB\r\n\r\n" gives just A and B.
        const QStringList watched = QString::fromLatin1(list).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(watched.size(), 2);

        LoopbackHttpServer server(std::chrono::seconds(30));
        QVERIFY(server.isListening());
        server.setResponse("/closings/index.html", LoopbackResponse::page(page, "text/html; charset=utf-8"));
        NetworkPageSource source;
        StatusTables tables;
        SchoolFetcher fetcher(tables, source, server.url("/closings/index.html"));
        for (const QString &name : watched) {
            fetcher.fetchSchool(name);
            const std::optional<qsizetype> c = tables.findCurrent(name);
            // Must come before the dereference below; on failure it returns from the test and
            // prints the school's name.
            QVERIFY2(c, qPrintable(name));
            const SchoolStatus &s = tables.currentStatuses()[*c];
            QCOMPARE(s.name, name);
            QVERIFY(!s.location.isEmpty() && !s.status.isEmpty());
            QVERIFY2(s.updateTime.endsWith(QLatin1String(" AM")), qPrintable(s.updateTime));
        }

        // An entry with spaced-out dashes on the same page, read through the
        // whole chain.
        fetcher.fetchSchool(QStringLiteral("Cobble Creek Elementary"));
        QCOMPARE(tables.currentStatuses()[tables.findCurrent("Cobble Creek Elementary").value()].status,
                 QStringLiteral("Closed - No Activities"));
    }

    void pageAddress_data()
    {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<bool>("used");
        QTest::newRow("unset") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("http") << QByteArray("http://127.0.0.1:8000/closings/index.html") << true;
        QTest::newRow("https") << QByteArray("https://closings.example/closings/index.html") << true;
        QTest::newRow("file") << QByteArray("file:///srv/demo/closings/index.html") << true;
        // Expected back exactly as written, with the scheme still in capitals.
        QTest::newRow("upper-case scheme") << QByteArray("HTTP://127.0.0.1/closings/index.html") << true;
        QTest::newRow("ftp") << QByteArray("ftp://127.0.0.1/closings/index.html") << false;
        QTest::newRow("no scheme") << QByteArray("127.0.0.1/closings/index.html") << false;
        QTest::newRow("http without host") << QByteArray("http:///closings/index.html") << false;
        QTest::newRow("not an address") << QByteArray("just some words") << false;
    }

    void pageAddress()
    {
        QFETCH(QByteArray, environment);
        QFETCH(bool, used);
        // The lambda ends the guard's scope before the row's own value is set, so the built-in
        // address is read with the variable absent and serves as the expected result for rejected
        // rows.
        const QString builtIn = [] {
            ScopedEnv none("FROSTWICK_CLOSINGS_URL", QByteArray());
            return ClosingsPageAddress();
        }();
        QVERIFY(builtIn.startsWith(QLatin1String("http")));
        QVERIFY(builtIn.endsWith(QLatin1String("/closings/index.html")));

        ScopedEnv env("FROSTWICK_CLOSINGS_URL", environment);
        QCOMPARE(ClosingsPageAddress(), used ? QString::fromUtf8(environment) : builtIn);
    }
};

QTEST_GUILESS_MAIN(TestSchoolFetcher)
#include "tst_schoolfetcher.moc"
