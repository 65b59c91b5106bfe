// Misbehaving servers met by the whole program: the real main window runs
// Check for Updates over a real download from a loopback server, and each
// fault must end in the watched school's verdict, a window that takes input
// again, and memory far below what the server tried to send.
//
// The raw download's own answers (failure kinds, framing, decoding) are
// covered by the download tests; here the point is the check around it.

#include "HttpGzip.h"
#include "LoopbackHttpServer.h"
#include "ProcessMemory.h"
#include "ProgramRun.h"
#include "SanitizerQuarantine.h"

#include "NetworkPageSource.h"
#include "ThreadedPageSource.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using Framing = LoopbackResponse::Framing;
using Fault = LoopbackResponse::Fault;

Q_DECLARE_METATYPE(LoopbackResponse)
Q_DECLARE_METATYPE(DownloadFailure)

namespace {

const QString School = QStringLiteral("Lincoln Elementary");
const QString NoInformation = QStringLiteral("No information available at this time for Lincoln Elementary.");

const QByteArray Anchor = "<a name=\"A\">A</a> &nbsp; TOP</a>";
const QByteArray Entry =
    "<div class=\"large\">Lincoln Elementary</div><div class=\"small\">Riverton</div>"
    "<div class=\"small\">Closed</div><div class=\"small\">6:05 AM</div>\r\n";
const QByteArray GoodPage = "<html><body>\r\n" + Anchor + "\r\n\r\n" + Entry + "</body></html>\r\n";

// The program's own limits, with the time-outs cut so a stalled server costs
// the test a second instead of fifteen.
DownloadLimits shortLimits()
{
    DownloadLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(1000);
    limits.totalTimeout = std::chrono::milliseconds(3000);
    limits.lowSpeedBytesPerSecond = 1024;
    limits.lowSpeedTime = std::chrono::seconds(1);
    return limits;
}

LoopbackResponse generated(qint64 bytes, Framing framing)
{
    LoopbackResponse r = LoopbackResponse::page({});
    r.generatedBytes = bytes;
    r.framing = framing;
    return r;
}

// Posts one key press to the school box, as a user typing while the window
// is frozen by a download would.
void typeWhileFrozen(QLineEdit &box, char key)
{
    QCoreApplication::postEvent(&box, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + (key - 'a'), Qt::NoModifier,
                                                    QString(QLatin1Char(key))));
}

} // namespace

class FaultsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checkSurvivesServerFault_data();
    void checkSurvivesServerFault();

private:
    std::unique_ptr<LoopbackHttpServer> server;
};

void FaultsTest::init()
{
    server = std::make_unique<LoopbackHttpServer>(std::chrono::seconds(60));
    QVERIFY(server->isListening());
}

void FaultsTest::cleanup()
{
    server.reset();
    qunsetenv("FROSTWICK_CLOSINGS_URL");
}

void FaultsTest::checkSurvivesServerFault_data()
{
    QTest::addColumn<LoopbackResponse>("response");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<DownloadFailure>("why");
    // The line the check ends with: the red verdict, or the last detail when
    // the page lists the school after all.
    QTest::addColumn<QString>("verdict");

    const LoopbackResponse good = LoopbackResponse::page(GoodPage);
    const QString found = QStringLiteral("Update Time: 6:05 AM");

    QTest::newRow("connection refused") << good << true << DownloadFailure::CannotConnect << NoInformation;
    QTest::newRow("stall past the time-out")
        << LoopbackResponse(good).with(Fault::Stall) << false << DownloadFailure::TimedOut << NoInformation;
    LoopbackResponse drip = LoopbackResponse(good).with(Fault::Drip);
    drip.dripIntervalMs = 200;
    QTest::newRow("slow drip") << drip << false << DownloadFailure::TimedOut << NoInformation;
    QTest::newRow("reset mid-body")
        << LoopbackResponse(good).with(Fault::ResetMidBody) << false << DownloadFailure::BrokenTransfer << NoInformation;
    QTest::newRow("clean close before the length")
        << LoopbackResponse(good).with(Fault::CloseBeforeEnd) << false << DownloadFailure::BrokenTransfer << NoInformation;
    QTest::newRow("404 whose body lists the school")
        << LoopbackResponse::error(404, GoodPage) << false << DownloadFailure::HttpStatus << NoInformation;
    QTest::newRow("500 whose body lists the school")
        << LoopbackResponse::error(500, GoodPage).with(Framing::Chunked) << false << DownloadFailure::HttpStatus
        << NoInformation;
    QTest::newRow("redirect loop")
        << LoopbackResponse::redirect("/closings/index.html") << false << DownloadFailure::TooManyRedirects
        << NoInformation;

    const qint64 twoHundredMB = 200LL * 1024 * 1024;
    QTest::newRow("200 MB with a length")
        << generated(twoHundredMB, Framing::Length) << false << DownloadFailure::TooLarge << NoInformation;
    QTest::newRow("200 MB chunked")
        << generated(twoHundredMB, Framing::Chunked) << false << DownloadFailure::TooLarge << NoInformation;

    QTest::newRow("gzip page") << LoopbackResponse::gzipped(HttpGzip::compress(GoodPage)) << false
                               << DownloadFailure::None << found;
    QTest::newRow("gzip inflating past the cap")
        << LoopbackResponse::gzipped(HttpGzip::zeros(256LL * 1024 * 1024)).with(Framing::Chunked) << false
        << DownloadFailure::TooLarge << NoInformation;

    // Not UTF-8, so Windows-1252: 0x96 is an en dash. The NUL and the bytes
    // before the anchor must not cut the page short.
    const QByteArray dirty = QByteArray("<html>\xff\xfe\x00\x01garbage\x00\r\n", 20) + Anchor + "\r\n\r\n"
        + "Lincoln Elementary\r\nRiverton\r\nClosed \x96 Snow\r\n6:05 AM\r\n";
    QTest::newRow("invalid UTF-8 and NUL bytes")
        << LoopbackResponse::page(dirty, {}) << false << DownloadFailure::None
        << QStringLiteral(u"School Status: Closed \u2013 Snow");

    QByteArray million = "<html>\r\n" + Anchor + "\r\n\r\n";
    million.reserve(million.size() + 3'000'000 + Entry.size());
    for (int i = 0; i < 1'000'000; ++i)
        million += "x\r\n";
    million += Entry;
    QTest::newRow("a million short lines") << LoopbackResponse::page(million) << false << DownloadFailure::None
                                           << found;

    // A 200 without the anchor line is not the closings page, wherever the
    // school's lines stand in it: the download failed.
    QTest::newRow("no anchor, school on line 2")
        << LoopbackResponse::page("<html>\r\n<body>\r\n" + Entry.mid(19)) << false << DownloadFailure::None
        << NoInformation;
    QTest::newRow("no anchor, school on line 1")
        << LoopbackResponse::page("<html>\r\nLincoln Elementary\r\nRiverton\r\nClosed\r\n6:05 AM\r\n") << false
        << DownloadFailure::None << NoInformation;
}

void FaultsTest::checkSurvivesServerFault()
{
    QFETCH(LoopbackResponse, response);
    QFETCH(bool, refused);
    QFETCH(DownloadFailure, why);
    QFETCH(QString, verdict);

    LoopbackRefusingPort nobody;
    const QString address = refused ? nobody.url("/closings/index.html") : server->url("/closings/index.html");
    qputenv("FROSTWICK_CLOSINGS_URL", address.toUtf8());
    server->setResponse("/closings/index.html", response);

    ProgramRun run;
    QVERIFY(writeBytes(QStringLiteral("Schools.txt"), School.toUtf8() + "\r\n\r\n"));
    // As the program downloads: on a worker thread, the window waiting.
    auto source = std::make_unique<NetworkPageSource>(shortLimits());
    NetworkPageSource &pages = *source;
    Program &p = run.make(std::make_unique<ThreadedPageSource>(std::move(source)));
    MainWindow &w = p.window();
    QVERIFY(p.start());
    w.show();
    auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtSchool"));
    QVERIFY(box);
    box->clear();

    ProcessMemory::resetPeak();
    const long residentBefore = ProcessMemory::residentKiB();
    typeWhileFrozen(*box, 'q');
    QElapsedTimer took;
    took.start();
    p.checkNow();
    const qint64 checkMs = took.elapsed();
    const long growthKiB = ProcessMemory::peakResidentKiB() - residentBefore;

#ifdef Q_OS_WIN
    // Wine's socket notifications now and then miss a reset (about one full
    // run in three here); the stall limit then ends the download instead.
    // Either way the download fails and the check says so.
    if (why == DownloadFailure::BrokenTransfer && response.fault == Fault::ResetMidBody
        && pages.lastFailure() == DownloadFailure::TimedOut)
        why = DownloadFailure::TimedOut;
#endif
    QCOMPARE(pages.lastFailure(), why);
    const QString log = run.logText();
    QVERIFY2(log.contains(QStringLiteral("] ") + verdict + u'\n'), qPrintable(log.right(400)));
    if (verdict == NoInformation)
        QVERIFY(!log.contains(QStringLiteral("New Information!")));
    else
        QVERIFY(log.contains(QStringLiteral("] New Information!\n")));

    // The key pressed during the download is handled, by the end of the check
    // at the latest.
    QTRY_COMPARE(box->text(), QStringLiteral("q"));

    qInfo("check took %lld ms (time-out %lld ms), peak resident memory grew by %ld KiB", checkMs,
          qint64(shortLimits().totalTimeout.count()), growthKiB);
    // The 8 MiB cap with its text and cleaning copies; a download that kept
    // what the server sent would need 200 MB or more.
    QVERIFY2(growthKiB < 64 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(growthKiB)));

    // A server that behaves again is read at the next check: the fault left
    // nothing behind in the connection or the tables.
    if (refused || verdict != NoInformation)
        return;
    server->setResponse("/closings/index.html", LoopbackResponse::page(GoodPage));
    p.checkNow();
    QCOMPARE(pages.lastFailure(), DownloadFailure::None);
    QVERIFY(run.logText().endsWith(QStringLiteral("] Update Time: 6:05 AM\n")));
    QVERIFY(run.logText().contains(QStringLiteral("] New Information!\n")));
}

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
