// A long run in one process: twenty thousand checks through the real main
// window and its real activity log, news and no news taking turns, the log
// emptying itself at its size limit again and again. The resident memory at
// the end must be where it was after the first thousand checks.
//
// The window stays on screen (not in the tray), so no check alerts: the
// alerts have their own tests, and a balloon's pause would only make the run
// slower without touching what grows.

#include "FakePageSource.h"
#include "ProcessMemory.h"
#include "ProgramRun.h"

#include <QCoreApplication>
#include <QTest>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FROSTWICK_CLANG_ASAN 1
#endif
#endif
#ifndef FROSTWICK_CLANG_ASAN
#define FROSTWICK_CLANG_ASAN 0
#endif

namespace {

constexpr int Checks = 20000;
constexpr int Settled = 1000;

QString pageWith(const QString &status)
{
    return QStringLiteral("<html>\r\n<a name=\"A\">A</a> &nbsp; TOP</a>\r\n\r\n"
                          "<div class=\"large\">Lincoln Elementary</div><div class=\"small\">Riverton</div>"
                          "<div class=\"medium\"><b>%1</b></div><div class=\"small\">6:05 AM</div>\r\n</html>\r\n")
        .arg(status);
}

long settledResidentKiB()
{
    QCoreApplication::processEvents();
    ProcessMemory::resetPeak();   // hands freed heap back first, so only live memory counts
    return ProcessMemory::residentKiB();
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void twentyThousandChecksStayFlat();
};

void SoakTest::twentyThousandChecksStayFlat()
{
    ProgramRun run;
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), "Lincoln Elementary\r\nRiverton High\r\n\r\n"));
    auto source = std::make_unique<FakePageSource>();
    FakePageSource &pages = *source;
    Program &p = run.make(std::move(source), /*fakeTime=*/true);
    MainWindow &w = p.window();
    QVERIFY(p.start());
    w.show();
    const QString pagesByTurn[2] = {pageWith(QStringLiteral("Closed")), pageWith(QStringLiteral("Delayed 2 Hours"))};

    // The fake remembers every address asked for; counted and forgotten here,
    // so the test's own record does not grow with the run.
    int downloads = 0;
    pages.onOpen = [&](int) { ++downloads; };
    // Only the checks asked for count: the program's one-second timer keeps
    // running in real time, and on a slow machine (Wine) its own timed check
    // falls due during the run.
    int askedFor = 0;

    long afterSettled = 0;
    int clears = 0;
    qsizetype lastLength = 0;
    for (int i = 0; i < Checks; ++i) {
        // The status changes every second check: news, then no news.
        pages.page = pagesByTurn[(i / 2) % 2];
        run.clock->advanceMs(61000);
        const int before = downloads;
        p.checkNow();
        askedFor += downloads - before;
        pages.requests.clear();
        if (i % 100 == 99)
            QCoreApplication::processEvents();   // as the idle event loop between checks would
        const qsizetype length = w.activityLog().countedLength();
        clears += length < lastLength ? 1 : 0;
        lastLength = length;
        if (i + 1 == Settled)
            afterSettled = settledResidentKiB();
    }
    const long atEnd = settledResidentKiB();

    // Every check downloaded for both schools and knows the last status.
    QCOMPARE(askedFor, 2 * Checks);
    const std::optional<qsizetype> known = p.statusTables().findKnown(QStringLiteral("Lincoln Elementary"));
    QVERIFY(known);
    QCOMPARE(p.statusTables().knownStatuses()[*known].status,
             ((Checks - 1) / 2) % 2 ? QStringLiteral("Delayed 2 Hours") : QStringLiteral("Closed"));
    QVERIFY(clears > Checks / 20);
    QVERIFY(w.activityLog().countedLength() <= 5000);
    QVERIFY(run.logText().contains(QStringLiteral("No information available at this time for Riverton High.")));

    const long growth = atEnd - afterSettled;
#if defined(__SANITIZE_ADDRESS__) || FROSTWICK_CLANG_ASAN
    // AddressSanitizer holds freed memory back in its quarantine, so resident
    // memory grows by design there; its leak check at exit speaks instead.
    qInfo("resident memory after %d checks: %ld KiB; after %d: %ld KiB (not compared under AddressSanitizer)",
          Settled, afterSettled, Checks, atEnd);
    return;
#endif
    const long allowed = std::max(afterSettled / 10, 2048L);
    qInfo("resident memory after %d checks: %ld KiB; after %d: %ld KiB (%+ld KiB, %+.2f %%); log emptied %d times",
          Settled, afterSettled, Checks, atEnd, growth, 100.0 * double(growth) / double(afterSettled), clears);
    QVERIFY2(growth <= allowed, qPrintable(QStringLiteral("grew by %1 KiB, allowed %2 KiB").arg(growth).arg(allowed)));
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
