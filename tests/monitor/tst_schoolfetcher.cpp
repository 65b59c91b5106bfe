/*
 * Checks how a closings page becomes the status record kept for one school, and which address that
 * page is read from. The fetch tests put StatusTables and a page source behind a SchoolFetcher,
 * ask for a school by name, then look the record up in the tables. The source is a fake whose page
 * text the test sets, or a network source downloading from a loopback server. The address test
 * works through an environment variable instead, which a scope guard puts back. Tests that use the
 * demo files need FROSTWICK_SOURCE_DIR to name the source tree.
 */
#include "FakePageSource.h"
#include "LoopbackHttpServer.h"
#include "MonitorTestHelpers.h"
#include "ClosingsPageAddress.h"
#include "SchoolFetcher.h"
#include "StatusTables.h"
#include "NetworkPageSource.h"
#include "PageReading.h"

#include <QFile>
#include <QTest>

namespace {

// Gives an empty array when the file can't be opened, so callers check the content before relying
// on it.
QByteArray demoFile(const QString &relative)
{
    QFile file(qEnvironmentVariable("FROSTWICK_SOURCE_DIR") + QStringLiteral("/demo/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The demo page's file lines ended by LF alone: every one, or every other
// one (the anchor's among them).
QByteArray withLineEnds(const QByteArray &page, bool everyLine)
{
    // Splitting at LF leaves each CR at the end of its piece and yields one more piece than there
    // are LFs. "a\r\nb\r\nc" gives "a\r", "b\r" and "c"; the result is "a\nb\nc" with everyLine,
    // and "a\r\nb\nc" without it, because only odd indexes lose their CR.
    const QList<QByteArray> lines = page.split('\n');
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // The last piece had no LF after it, so it is neither chopped nor given one. The chop
        // takes whatever byte comes last, so the input must end its lines in CR LF throughout.
        if (i + 1 < lines.size() && (everyLine || i % 2 == 1))
            line.chop(1);   // its CR
        out += line;
        if (i + 1 < lines.size())
            out += '\n';
    }
    return out;
}

// Sets or removes one environment variable for the length of a scope. The name is kept as a bare
// pointer, so it must outlive the guard; string literals do.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        // A null value removes the variable, while an empty but non-null one sets it to an empty
        // string. The "unset" and "empty" rows of the address test depend on that difference.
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
    const char *name;
    QByteArray old;
    // Tells a variable that was absent from one that was set but empty, since qgetenv gives an
    // empty array for both.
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
        // The fetcher works on these very objects: pages assigned to the source later are what its
        // next fetch reads, so both are declared first and outlive it.
        SchoolFetcher fetcher(tables, source, QStringLiteral("http://127.0.0.1:1/closings/index.html"));
        const QString name = QStringLiteral("Lincoln Elementary");

        source.page = closingsPage({{name, "Riverton", "Closed", "6:05 AM"}});
        fetcher.fetchSchool(name);
        // Comparing the whole list proves that one fetch makes exactly one request, with the
        // address passed on unchanged.
        QCOMPARE(source.requests, QStringList{"http://127.0.0.1:1/closings/index.html"});
        QCOMPARE(tables.currentStatuses()[tables.findCurrent(name).value()].status, QStringLiteral("Closed"));

        source.page = closingsPage({{name, "Riverton", "Delayed 2 Hours", "6:40 AM"}});
        fetcher.fetchSchool(name);
        // Still one slot after two fetches: the second record took the place of the first instead
        // of being added beside it.
        QCOMPARE(tables.currentStatuses().slotCount(), 1);
        QCOMPARE(tables.currentStatuses()[0].status, QStringLiteral("Delayed 2 Hours"));

        source.page.clear();   // a failed download
        fetcher.fetchSchool(name);
        QCOMPARE(tables.findCurrent(name), std::nullopt);
    }

    void fetchOfAnotherCaseDropsTheRecord()
    {
        StatusTables tables;
        FakePageSource source;
        SchoolFetcher fetcher(tables, source, QStringLiteral("file:///closings/index.html"));
        source.page = closingsPage({{"Lincoln Elementary", "Riverton", "Closed", "6:05 AM"}});
        fetcher.fetchSchool(QStringLiteral("Lincoln Elementary"));
        // The page still lists the school, but in another case, so this fetch must leave nothing
        // to be found under the page's own spelling.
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
        // The list's closing blank line would yield empty names: "A\r\nB\r\n\r\n" splits into A, B
        // and two empty parts, which SkipEmptyParts drops.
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
            // A failed check returns from the test here, so the empty optional is never
            // dereferenced below.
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

    // The demo page written with LF line ends, or a mix, is still the
    // closings page, and every school on it gets the record the CR LF page
    // gives: the same name, town and status. The time line ends where the
    // file's line did, so it keeps the file's LF (the page is cut at CR LF
    // only, the reading stays as it always was).
    void demoPageWithOtherLineEnds_data()
    {
        QTest::addColumn<bool>("everyLine");
        QTest::newRow("LF") << true;
        QTest::newRow("mixed") << false;
    }

    void demoPageWithOtherLineEnds()
    {
        QFETCH(bool, everyLine);
        const QByteArray crlf = demoFile(QStringLiteral("closings/index.html"));
        QVERIFY(crlf.contains("TOP</a></p>\r\n"));
        const QByteArray other = withLineEnds(crlf, everyLine);
        // Guards the helper's odd-line choice: if an edit to the demo page moved the anchor to an
        // even index, the mixed row would no longer cover an anchor line ending in a bare LF.
        QVERIFY(other.contains("<a name=\"A\">A</a> &nbsp; <a href=\"#\">TOP</a></p>\n"));
        QCOMPARE(other.contains("\r\n"), !everyLine);

        // Each call starts with new tables and a new source, so no record from one page can stand
        // in for a missing one from the other.
        auto fetch = [](const QByteArray &page, const QStringList &names) {
            StatusTables tables;
            FakePageSource source;
            source.page = QString::fromUtf8(page);
            SchoolFetcher fetcher(tables, source, QStringLiteral("http://127.0.0.1:1/closings/index.html"));
            QList<std::optional<SchoolStatus>> records;
            for (const QString &name : names) {
                fetcher.fetchSchool(name);
                const std::optional<qsizetype> c = tables.findCurrent(name);
                // A school without a record still takes a place in the list, which keeps index i
                // the same school in names, want and got.
                records.append(c ? std::optional(tables.currentStatuses()[*c]) : std::nullopt);
            }
            return std::pair(records, fetcher.downloads().failed);
        };
        const QStringList names = PageReading::fromBody(crlf, "text/html").schoolNames();
        QCOMPARE(names.size(), 30);
        const auto [want, wantFailed] = fetch(crlf, names);
        const auto [got, failed] = fetch(other, names);
        QCOMPARE(wantFailed, 0);
        QCOMPARE(failed, 0);
        int lf = 0;
        for (qsizetype i = 0; i < names.size(); ++i) {
            QVERIFY2(want[i] && got[i], qPrintable(names[i]));
            QCOMPARE(got[i]->name, want[i]->name);
            QCOMPARE(got[i]->location, want[i]->location);
            QCOMPARE(got[i]->status, want[i]->status);
            // The only difference allowed is one trailing LF, as in "6:05 AM\n" against "6:05 AM".
            const bool keptLf = got[i]->updateTime == want[i]->updateTime + QLatin1Char('\n');
            QVERIFY2(keptLf || got[i]->updateTime == want[i]->updateTime, qPrintable(got[i]->updateTime));
            lf += keptLf;
        }
        // With LF throughout, all 30 times keep it. In the mixed page the count must lie between 1
        // and 29, which shows that both kinds of line end really reached a time line.
        if (everyLine)
            QCOMPARE(lf, names.size());
        else
            QVERIFY2(lf > 0 && lf < names.size(), qPrintable(QString::number(lf)));
    }

    void pageAddress_data()
    {
        QTest::addColumn<QByteArray>("environment");
        // True when the variable's value must be returned as the address, false when the built-in
        // address must be returned in its place.
        QTest::addColumn<bool>("used");
        QTest::newRow("unset") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("http") << QByteArray("http://127.0.0.1:8000/closings/index.html") << true;
        QTest::newRow("https") << QByteArray("https://closings.example/closings/index.html") << true;
        QTest::newRow("file") << QByteArray("file:///srv/demo/closings/index.html") << true;
        QTest::newRow("upper-case scheme") << QByteArray("HTTP://127.0.0.1/closings/index.html") << true;
        QTest::newRow("ftp") << QByteArray("ftp://127.0.0.1/closings/index.html") << false;
        QTest::newRow("no scheme") << QByteArray("127.0.0.1/closings/index.html") << false;
        // A host is required for http, whereas the file row above is accepted without one.
        QTest::newRow("http without host") << QByteArray("http:///closings/index.html") << false;
        QTest::newRow("not an address") << QByteArray("just some words") << false;
    }

    void pageAddress()
    {
        QFETCH(QByteArray, environment);
        QFETCH(bool, used);
        // The built-in address is read with the variable removed. The guard ends with the lambda,
        // so the one below saves the original environment, not this temporary state.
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

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSchoolFetcher)
#include "tst_schoolfetcher.moc"
