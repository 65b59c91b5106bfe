// The check cycle over real downloads from a loopback server: what an outage,
// a dead server, an answer that is not the closings page and the page's
// validators do to the verdicts and the balloons, and that a download on its
// worker thread leaves the user-interface thread running.

#include "FakeClock.h"
#include "FakeWatchList.h"
#include "LoopbackHttpServer.h"
#include "BusyProcessors.h"
#include "MonitorTestHelpers.h"
#include "RecordingAlerts.h"
#include "RecordingLog.h"
#include "TestProxy.h"
#include "CheckCycle.h"
#include "CheckSettings.h"
#include "PageOutageWatch.h"
#include "SchoolFetcher.h"
#include "StatusTables.h"
#include "NetworkPageSource.h"
#include "ThreadedPageSource.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <optional>

namespace {

const QString Checking = QStringLiteral("Checking the status of your Schools.");
const QByteArray Path = "/closings/index.html";

QString noInfo(const QString &e) { return "No information available at this time for " + e + "."; }
QString noNews(const QString &e) { return "No new information available at this time for " + e + "."; }
QString gone(const QString &e) { return "There is no longer information posted for " + e + "."; }

const PageEntry Lincoln{QStringLiteral("Lincoln Elementary"), QStringLiteral("Riverton"), QStringLiteral("Closed"),
                        QStringLiteral("6:05 AM")};
const PageEntry Riverton{QStringLiteral("Riverton High"), QStringLiteral("Riverton"),
                         QStringLiteral("Delayed 2 Hours"), QStringLiteral("5:40 AM")};

QByteArray pageOf(const QList<PageEntry> &entries) { return closingsPage(entries).toUtf8(); }

// The same page written with LF line ends.
QByteArray lfOnly(QByteArray page) { return page.replace("\r\n", "\n"); }

// What a network that wants its terms accepted answers for every address.
const QByteArray SignInPage =
    "<html><head><title>Guest network</title></head><body>\r\n"
    "<h1>Welcome</h1>\r\n<p>Please accept the terms of use to go on.</p>\r\n"
    "<form method=\"post\" action=\"/accept\"><input type=\"checkbox\" name=\"terms\"> I accept<br>"
    "<input type=\"submit\" value=\"Connect\"></form>\r\n</body></html>\r\n";

// The program's limits with the stall time cut, so a silent server costs a
// second instead of five. `slowOk` lets a deliberately slow drip through.
DownloadLimits testLimits(bool slowOk = false)
{
    DownloadLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(1000);
    limits.totalTimeout = std::chrono::milliseconds(slowOk ? 20000 : 4000);
    limits.lowSpeedBytesPerSecond = slowOk ? 1 : 1024;
    limits.lowSpeedTime = std::chrono::seconds(1);
    return limits;
}

// A check cycle with recorders in place of the window, the tray (the window
// is in it, so news alerts) and the song, over the given download, and the
// outage watch on a fake clock wired to it as the program wires it.
struct Rig {
    Rig(QStringList watched, const QString &address, std::unique_ptr<PageSource> pages)
        : source(std::move(pages)), watch(std::move(watched)), fetcher(tables, *source, address)
    {
        settings.delaySeconds = 60;
        settings.lengthSeconds = 60;
        tray.inTrayNow = true;
        QObject::connect(&cycle, &CheckCycle::checkEnded, &outage, &PageOutageWatch::checkEnded);
        QObject::connect(&outage, &PageOutageWatch::balloonDue, &outage,
                         [this](const QString &text, const QString &title, qint32 icon) {
                             tray.showBalloon(text, title, icon);
                         });
    }

    QStringList checkOnce()
    {
        log.clear();
        cycle.runCheck();
        return log.texts();
    }

    std::unique_ptr<PageSource> source;
    StatusTables tables;
    FakeWatchList watch;
    RecordingLog log;
    FakeCheckSettings settings;
    AlertJournal journal;
    RecordingTray tray{journal};
    RecordingSong song{journal};
    RecordingPause pause{journal};
    SchoolFetcher fetcher;
    CheckCycle cycle{tables, fetcher, watch, log, settings, tray, song, pause};
    FakeClock clock;
    PageOutageWatch outage{clock, tray, settings};
};

QStringList news(const PageEntry &e)
{
    return {"New Information!", "School Name: " + e.name, "School Location: " + e.town,
            "School Status: " + e.status, "Update Time: " + e.time};
}

// The requests that carried the header `name` with `value`.
int headsWith(const LoopbackHttpServer &server, const QByteArray &name, const QByteArray &value)
{
    int n = 0;
    for (const QByteArray &head : server.requestHeads())
        n += headerValue(head, name) == value ? 1 : 0;
    return n;
}

enum class Outage { ServiceUnavailable, ServerDown, ResetMidBody, Stall };

// Downloads from whichever address the test names now, whatever the check
// asks for: one check cycle then sees the page as it changes between checks.
struct SwitchingPageSource final : PageSource {
    explicit SwitchingPageSource(std::unique_ptr<PageSource> inner) : source(std::move(inner)) {}
    PageBody download(const QString &, const PageValidators &held) override { return source->download(address, held); }
    std::unique_ptr<PageSource> source;
    QString address;
};

} // namespace

Q_DECLARE_METATYPE(Outage)

class TestCheckDownloads : public QObject {
    Q_OBJECT
private slots:
    void outageThenRecovery_data();
    void outageThenRecovery();
    void notTheClosingsPage_data();
    void notTheClosingsPage();
    void lineEndsChangeBetweenChecks();
    void blindForHalfAnHourThenBack();
    void cutShortPageIsNeverThePage();
    void proxySignInRefusalIsToldAsTheProxys_data();
    void proxySignInRefusalIsToldAsTheProxys();
    void deadServerCostsOneTimeOutPerCheck_data();
    void deadServerCostsOneTimeOutPerCheck();
    void validators_data();
    void validators();
    void userInterfaceThreadRunsDuringDownload();
    void checksDueDuringDownloadWaitForIt();
};

void TestCheckDownloads::outageThenRecovery_data()
{
    QTest::addColumn<Outage>("outage");
    QTest::newRow("503") << Outage::ServiceUnavailable;
    QTest::newRow("server down") << Outage::ServerDown;
    QTest::newRow("reset mid-body") << Outage::ResetMidBody;
    QTest::newRow("stalled answer") << Outage::Stall;
}

// The station's server goes away and comes back with the same statuses: the
// outage is "no information", never "no longer posted", and the return is no
// news, with no balloon and no song.
void TestCheckDownloads::outageThenRecovery()
{
    QFETCH(Outage, outage);
    const QByteArray good = pageOf({Lincoln, Riverton});
    auto server = std::make_unique<LoopbackHttpServer>(std::chrono::seconds(60));
    QVERIFY(server->isListening());
    const quint16 port = server->port();
    server->setResponse(Path, LoopbackResponse::page(good));
    Rig rig({Lincoln.name, Riverton.name}, server->url(Path), std::make_unique<NetworkPageSource>(testLimits()));

    QCOMPARE(rig.checkOnce(), QStringList{Checking} + news(Lincoln) + news(Riverton));
    QCOMPARE(rig.journal.calls.count(QStringLiteral("StartSong")), 1);
    rig.journal.calls.clear();

    switch (outage) {
    case Outage::ServiceUnavailable:
        server->setResponse(Path, LoopbackResponse::error(503, "<html>Down for maintenance</html>"));
        break;
    case Outage::ServerDown:
        server.reset();   // nothing listens on the port any more
        break;
    case Outage::ResetMidBody:
        server->setResponse(Path, LoopbackResponse::page(good).with(LoopbackResponse::Fault::ResetMidBody));
        break;
    case Outage::Stall:
        server->setResponse(Path, LoopbackResponse::page(good).with(LoopbackResponse::Fault::Stall));
        break;
    }
    const QStringList down{Checking, noInfo(Lincoln.name), noInfo(Riverton.name)};
    QCOMPARE(rig.checkOnce(), down);
    QCOMPARE(rig.checkOnce(), down);
    QVERIFY(rig.tables.findKnown(Lincoln.name).has_value() && rig.tables.findKnown(Riverton.name).has_value());

    if (!server) {
        server = std::make_unique<LoopbackHttpServer>(std::chrono::seconds(60), port);
        QVERIFY(server->isListening());
    }
    server->setResponse(Path, LoopbackResponse::page(good));
    QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews(Lincoln.name), noNews(Riverton.name)}));
    QVERIFY2(rig.journal.calls.isEmpty(), qPrintable(rig.journal.calls.join(", ")));
}

// A page cut after a chunk boundary, between the two schools, with every
// processor busy: taken for the page it would say Riverton High is no longer
// posted, and the next whole page would bring its "New Information!" and the
// song again for nothing.
void TestCheckDownloads::cutShortPageIsNeverThePage()
{
    QByteArray good = pageOf({Lincoln, Riverton});
    // Lines before the page's own move the cut (at half the body) between
    // the two entries.
    const qsizetype riverton = good.indexOf(Riverton.name.toUtf8());
    const QByteArray padding = "<!-- -->\r\n";
    good.prepend(padding.repeated(std::max<qsizetype>(0, (good.size() - 2 * riverton) / padding.size() + 2)));
    const QByteArray cut = good.left(good.size() / 2);
    QVERIFY(cut.contains(Lincoln.name.toUtf8()) && !cut.contains(Riverton.name.toUtf8()));

    LoopbackHttpServer server(std::chrono::seconds(120));
    QVERIFY(server.isListening());
    server.setResponse("/whole", LoopbackResponse::page(good).with(LoopbackResponse::Framing::Chunked));
    server.setResponse("/cut", LoopbackResponse::page(good)
                                   .with(LoopbackResponse::Framing::Chunked)
                                   .with(LoopbackResponse::Fault::CloseBeforeEnd));
    auto *pages = new SwitchingPageSource(std::make_unique<NetworkPageSource>(testLimits()));
    Rig rig({Lincoln.name, Riverton.name}, QStringLiteral("page"), std::unique_ptr<PageSource>(pages));
    pages->address = server.url("/whole");
    QCOMPARE(rig.checkOnce(), QStringList{Checking} + news(Lincoln) + news(Riverton));
    rig.journal.calls.clear();

    const BusyProcessors busy;
    for (int i = 0; i < 40; ++i) {
        const bool whole = i % 2;
        pages->address = server.url(whole ? "/whole" : "/cut");
        const QStringList said = rig.checkOnce();
        if (whole)
            QCOMPARE(said, QStringList({Checking, noNews(Lincoln.name), noNews(Riverton.name)}));
        else
            QCOMPARE(said, QStringList({Checking, noInfo(Lincoln.name), noInfo(Riverton.name)}));
    }
    QVERIFY2(rig.journal.calls.isEmpty(), qPrintable(rig.journal.calls.join(", ")));
}

void TestCheckDownloads::notTheClosingsPage_data()
{
    QTest::addColumn<LoopbackResponse>("notThePage");
    // A sign-in page with validators of its own: they must not be asked with
    // later, or a 304 to them would stand for this page.
    QTest::newRow("sign-in page") << LoopbackResponse::page(SignInPage).withValidators("\"portal\"");
    // The closings page itself with its anchor line gone: the schools are
    // there, but nothing says where the list starts.
    QString anchorless = closingsPage({Lincoln, Riverton});
    anchorless.remove(PageReading::AnchorLine.toString());
    QVERIFY(!anchorless.contains(QLatin1String("TOP")));
    QTest::newRow("page without its anchor line") << LoopbackResponse::page(anchorless.toUtf8());
    QTest::newRow("sign-in page, LF line ends") << LoopbackResponse::page(lfOnly(SignInPage));
    QTest::newRow("page without its anchor line, LF line ends") << LoopbackResponse::page(lfOnly(anchorless.toUtf8()));
}

// A 200 that is not the closings page is a failed download: red "no
// information", what the user was told stands, no names offered, and the real
// page coming back with the same statuses is no news, with no balloon and no
// song. A real page that lacks a school still says it is gone.
void TestCheckDownloads::notTheClosingsPage()
{
    QFETCH(LoopbackResponse, notThePage);
    LoopbackHttpServer server(std::chrono::seconds(60));
    QVERIFY(server.isListening());
    const LoopbackResponse good = LoopbackResponse::page(pageOf({Lincoln, Riverton})).withValidators("\"v1\"");
    server.setResponse(Path, good);
    Rig rig({Lincoln.name, Riverton.name}, server.url(Path), std::make_unique<NetworkPageSource>(testLimits()));
    QSignalSpy names(&rig.cycle, &CheckCycle::pageSchoolNamesRead);

    QCOMPARE(rig.checkOnce(), QStringList{Checking} + news(Lincoln) + news(Riverton));
    QCOMPARE(names.count(), 1);
    rig.journal.calls.clear();
    const int notModified = server.notModifiedAnswers();

    server.setResponse(Path, notThePage);
    const QStringList down{Checking, noInfo(Lincoln.name), noInfo(Riverton.name)};
    QCOMPARE(rig.checkOnce(), down);
    QCOMPARE(rig.checkOnce(), down);
    QCOMPARE(rig.fetcher.downloads().failed, 2);
    QVERIFY(rig.fetcher.downloads().lastTrouble == CheckDownloads::Trouble::NotThePage);
    QVERIFY(rig.tables.findKnown(Lincoln.name).has_value() && rig.tables.findKnown(Riverton.name).has_value());
    QCOMPARE(names.count(), 1);
    QCOMPARE(headsWith(server, "If-None-Match", "\"portal\""), 0);
    QCOMPARE(server.notModifiedAnswers(), notModified);

    server.setResponse(Path, good);
    QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews(Lincoln.name), noNews(Riverton.name)}));
    QVERIFY2(rig.journal.calls.isEmpty(), qPrintable(rig.journal.calls.join(", ")));
    QCOMPARE(names.count(), 2);

    server.setResponse(Path, LoopbackResponse::page(pageOf({Lincoln})));
    QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews(Lincoln.name), gone(Riverton.name)}));
}

// A station whose server writes LF line ends, then CR LF, then a mix: the
// page is read every time, nothing is news and nothing is gone, no balloon,
// no song. A school the LF page drops is gone, as on any page.
void TestCheckDownloads::lineEndsChangeBetweenChecks()
{
    LoopbackHttpServer server(std::chrono::seconds(60));
    QVERIFY(server.isListening());
    const QByteArray crlf = pageOf({Lincoln, Riverton});
    QByteArray mixed = crlf;
    mixed.replace("TOP</a>\r\n", "TOP</a>\n").replace("</body></html>\r\n", "</body></html>\n");
    server.setResponse(Path, LoopbackResponse::page(crlf));
    Rig rig({Lincoln.name, Riverton.name}, server.url(Path), std::make_unique<NetworkPageSource>(testLimits()));
    QSignalSpy names(&rig.cycle, &CheckCycle::pageSchoolNamesRead);
    QCOMPARE(rig.checkOnce(), QStringList{Checking} + news(Lincoln) + news(Riverton));
    rig.journal.calls.clear();

    const QStringList same{Checking, noNews(Lincoln.name), noNews(Riverton.name)};
    for (const QByteArray &page : {lfOnly(crlf), crlf, mixed, lfOnly(crlf)}) {
        server.setResponse(Path, LoopbackResponse::page(page));
        QCOMPARE(rig.checkOnce(), same);
        QCOMPARE(rig.fetcher.downloads().failed, 0);
    }
    QVERIFY2(rig.journal.calls.isEmpty(), qPrintable(rig.journal.calls.join(", ")));
    QCOMPARE(names.count(), 5);
    QCOMPARE(names.constLast().at(0).toStringList(), (QStringList{Lincoln.name, Riverton.name}));

    server.setResponse(Path, LoopbackResponse::page(lfOnly(pageOf({Lincoln}))));
    QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews(Lincoln.name), gone(Riverton.name)}));

    // News first seen on an LF page reads as it does on a CR LF one: no
    // empty line after the update time.
    Rig fresh({Lincoln.name}, server.url(Path), std::make_unique<NetworkPageSource>(testLimits()));
    QCOMPARE(fresh.checkOnce(), QStringList{Checking} + news(Lincoln));
}

// Half an hour of checks that got no page, by the real cycle over real
// downloads: one balloon with the reason, none for the rest of the outage
// however it fails, one when the page is back; never the song, and the log
// as it always is.
void TestCheckDownloads::blindForHalfAnHourThenBack()
{
    LoopbackHttpServer server(std::chrono::seconds(60));
    QVERIFY(server.isListening());
    server.setResponse(Path, LoopbackResponse::page(pageOf({Lincoln})));
    Rig rig({Lincoln.name}, server.url(Path), std::make_unique<NetworkPageSource>(testLimits()));
    QCOMPARE(rig.checkOnce(), QStringList{Checking} + news(Lincoln));
    rig.journal.calls.clear();
    rig.tray.balloons.clear();
    rig.song.playing = false;

    server.setResponse(Path, LoopbackResponse::page(SignInPage));
    const QStringList down{Checking, noInfo(Lincoln.name)};
    // The first blind check, then 29 minutes of them.
    for (int minute = 0; minute <= 29; ++minute) {
        rig.clock.advanceMs(60 * 1000);
        QCOMPARE(rig.checkOnce(), down);
    }
    QCOMPARE(rig.tray.balloons.size(), 0);
    rig.clock.advanceMs(61 * 1000);
    QCOMPARE(rig.checkOnce(), down);
    QCOMPARE(rig.tray.balloons.size(), 1);
    QCOMPARE(rig.tray.balloons.constLast().title, PageOutageWatch::outageTitle());
    QCOMPARE(rig.tray.balloons.constLast().text, QStringLiteral("Reason: not the closings page."));

    server.setResponse(Path, LoopbackResponse::error(503, "busy"));
    rig.clock.advanceMs(61 * 1000);
    QCOMPARE(rig.checkOnce(), down);

    server.setResponse(Path, LoopbackResponse::page(pageOf({Lincoln})));
    rig.clock.advanceMs(61 * 1000);
    QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews(Lincoln.name)}));
    QCOMPARE(rig.journal.calls, QStringList({"ShowBalloon(" + PageOutageWatch::outageTitle() + ",2)",
                                             "ShowBalloon(" + PageOutageWatch::backTitle() + ",1)"}));
}

void TestCheckDownloads::proxySignInRefusalIsToldAsTheProxys_data()
{
    QTest::addColumn<QByteArray>("offers");   // Proxy-Authenticate, if any
    QTest::newRow("407 naming no way to sign in") << QByteArray();
    QTest::newRow("407, Negotiate only") << QByteArray("Negotiate");
}

// A proxy that turns every request away with a 407 the program cannot
// answer: each school is "no information", the proxy's refusal is the
// check's trouble, and half an hour of it is told as the proxy's, not as a
// server that gives no answer.
void TestCheckDownloads::proxySignInRefusalIsToldAsTheProxys()
{
    QFETCH(QByteArray, offers);
    const QByteArray page = "http://closings.frostwick.test" + Path;
    LoopbackHttpServer proxy(std::chrono::seconds(60));
    QVERIFY(proxy.isListening());
    LoopbackResponse refusal = LoopbackResponse::error(407, "<html>Sign in to the network</html>");
    if (!offers.isEmpty())
        refusal.headers.append({"Proxy-Authenticate", offers});
    proxy.setResponse(page, refusal);
    Rig rig({Lincoln.name}, QString::fromLatin1(page), std::make_unique<NetworkPageSource>(testLimits()));
    const TestProxy through(proxy.url("/"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The proxy 127\\.0\\.0\\.1:\\d+ did not fetch")));

    const QStringList down{Checking, noInfo(Lincoln.name)};
    QCOMPARE(rig.checkOnce(), down);
    QCOMPARE(rig.fetcher.downloads().lastTrouble, CheckDownloads::Trouble::ProxyRefused);
    for (int minute = 0; minute <= 30; ++minute) {
        rig.clock.advanceMs(61 * 1000);
        QCOMPARE(rig.checkOnce(), down);
    }
    QCOMPARE(rig.tray.balloons.size(), 1);
    QCOMPARE(rig.tray.balloons.constLast().text, QStringLiteral("Reason: the proxy refused."));
}

void TestCheckDownloads::deadServerCostsOneTimeOutPerCheck_data()
{
    QTest::addColumn<bool>("blackHole");
    QTest::addColumn<bool>("throughProxy");   // the page only through a proxy that is down
    QTest::newRow("accepts and never answers") << true << false;
    QTest::newRow("refuses") << false << false;
    QTest::newRow("proxy down") << false << true;
}

// Six schools against a dead server: one download waits out the time-out (or
// is refused), the other five fail at once with it, all six are red. The
// next check asks the server again.
void TestCheckDownloads::deadServerCostsOneTimeOutPerCheck()
{
    QFETCH(bool, blackHole);
    QFETCH(bool, throughProxy);
    LoopbackHttpServer server(std::chrono::seconds(60));
    QVERIFY(server.isListening());
    server.setResponse(Path, LoopbackResponse::page(pageOf({Lincoln})).with(LoopbackResponse::Fault::Stall));
    LoopbackRefusingPort nobody;
    QString address = blackHole ? server.url(Path) : nobody.url(Path);
    if (throughProxy) {
        address = QStringLiteral("http://closings.frostwick.test") + QLatin1String(Path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The proxy 127\\.0\\.0\\.1:")));
    }

    const QStringList six{"School One", "School Two", "School Three", "School Four", "School Five", "School Six"};
    auto counting = std::make_unique<NetworkPageSource>(testLimits());
    NetworkPageSource &network = *counting;
    Rig rig(six, address, std::move(counting));
    const std::optional<TestProxy> through = throughProxy ? std::make_optional<TestProxy>(nobody.url("/")) : std::nullopt;

    QStringList red{Checking};
    for (const QString &school : six)
        red.append(noInfo(school));
    QCOMPARE(rig.checkOnce(), red);
    const DownloadFailure why = blackHole ? DownloadFailure::TimedOut
        : throughProxy                    ? DownloadFailure::ProxyRefused
                                          : DownloadFailure::CannotConnect;
    QCOMPARE(network.lastFailure(), why);
    // Every school's download fails for the first one's reason.
    QCOMPARE(rig.fetcher.downloads().failed, 6);
    QCOMPARE(rig.fetcher.downloads().lastTrouble,
             throughProxy ? CheckDownloads::Trouble::ProxyRefused : CheckDownloads::Trouble::NoAnswer);
    if (blackHole)
        QCOMPARE(server.requestsReceived(), 1);

    QCOMPARE(rig.checkOnce(), red);
    if (blackHole)
        QCOMPARE(server.requestsReceived(), 2);

    // A failure the server answered (here a 503) is no sign of a dead one:
    // every school still asks.
    if (blackHole) {
        server.setResponse(Path, LoopbackResponse::error(503, "busy"));
        QCOMPARE(rig.checkOnce(), red);
        QCOMPARE(server.requestsReceived(), 2 + 6);
    }
}

void TestCheckDownloads::validators_data()
{
    QTest::addColumn<LoopbackResponse>("unchanged");
    QTest::addColumn<QByteArray>("askedWith");       // the request header carrying the validator
    QTest::addColumn<QByteArray>("validator");
    QTest::addColumn<bool>("answers304");

    const QByteArray page = pageOf({Lincoln, Riverton});
    QTest::newRow("ETag") << LoopbackResponse::page(page).withValidators("\"v1\"") << QByteArray("If-None-Match")
                          << QByteArray("\"v1\"") << true;
    QTest::newRow("Last-Modified")
        << LoopbackResponse::page(page).withValidators({}, "Wed, 23 Dec 2026 06:05:00 GMT")
        << QByteArray("If-Modified-Since") << QByteArray("Wed, 23 Dec 2026 06:05:00 GMT") << true;
    LoopbackResponse ignoring = LoopbackResponse::page(page);
    ignoring.headers.emplaceBack("ETag", "\"v1\"");
    QTest::newRow("server ignores validators") << ignoring << QByteArray("If-None-Match") << QByteArray("\"v1\"")
                                               << false;
}

// After a 200 with a validator every later download asks with it; a 304 is
// the page read last, so the verdicts are those of the unchanged page, and a
// changed page is read again.
void TestCheckDownloads::validators()
{
    QFETCH(LoopbackResponse, unchanged);
    QFETCH(QByteArray, askedWith);
    QFETCH(QByteArray, validator);
    QFETCH(bool, answers304);
    LoopbackHttpServer server(std::chrono::seconds(60));
    QVERIFY(server.isListening());
    server.setResponse(Path, unchanged);
    Rig rig({Lincoln.name, Riverton.name}, server.url(Path), std::make_unique<NetworkPageSource>(testLimits()));
    QSignalSpy names(&rig.cycle, &CheckCycle::pageSchoolNamesRead);

    QCOMPARE(rig.checkOnce(), QStringList{Checking} + news(Lincoln) + news(Riverton));
    QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews(Lincoln.name), noNews(Riverton.name)}));
    QCOMPARE(names.count(), 1);   // the unchanged page's names are the ones told
    QCOMPARE(server.requestsReceived(), 4);
    QCOMPARE(headsWith(server, askedWith, validator), 3);   // all but the very first
    QCOMPARE(server.notModifiedAnswers(), answers304 ? 3 : 0);
    QCOMPARE(rig.fetcher.pageReadings(), 1);

    // The page changes (and with it its validators): read and reported.
    const PageEntry delayed{Lincoln.name, Lincoln.town, QStringLiteral("Delayed 2 Hours"), QStringLiteral("6:40 AM")};
    LoopbackResponse changed = unchanged;
    changed.body = pageOf({delayed, Riverton});
    if (!changed.etag.isEmpty())
        changed.etag = "\"v2\"";
    if (!changed.lastModified.isEmpty())
        changed.lastModified = "Wed, 23 Dec 2026 06:40:00 GMT";
    server.setResponse(Path, changed);
    QCOMPARE(rig.checkOnce(), QStringList({Checking, "Update!", "School Name: " + delayed.name,
                                           "School Location: " + delayed.town, "School Status: " + delayed.status,
                                           "Update Time: " + delayed.time, noNews(Riverton.name)}));
    QCOMPARE(rig.fetcher.pageReadings(), 2);
    QCOMPARE(names.count(), 2);

    // A 304 nobody asked for, or one the fetcher holds no page for, is no
    // page: the school is red and what it was told stands.
    server.setResponse(Path, LoopbackResponse::error(304, {}));
    StatusTables fresh;
    NetworkPageSource network(testLimits());
    SchoolFetcher unprepared(fresh, network, server.url(Path));
    unprepared.beginCheck();
    unprepared.fetchSchool(Lincoln.name);
    QVERIFY(unprepared.downloadFailed(Lincoln.name));
    QCOMPARE(network.lastFailure(), DownloadFailure::HttpStatus);
    QVERIFY(!hasHeaderStartingWith(server.requestHeads().constLast(), "If-"));
}

// While a download runs on its worker thread, the user-interface thread keeps
// handling timers (and so painting and answering the window system), but a
// key press that arrives meanwhile waits until the download is over.
void TestCheckDownloads::userInterfaceThreadRunsDuringDownload()
{
    LoopbackHttpServer server(std::chrono::seconds(60));
    QVERIFY(server.isListening());
    LoopbackResponse slow = LoopbackResponse::page(pageOf({Lincoln})).with(LoopbackResponse::Fault::Drip);
    slow.dripIntervalMs = 3;   // a second or so for the page
    server.setResponse(Path, slow);
    ThreadedPageSource pages(std::make_unique<NetworkPageSource>(testLimits(true)));

    struct KeyWindow : QWindow {
        void keyPressEvent(QKeyEvent *e) override { keys += e->text(); }
        QString keys;
    } window;
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool downloading = false;
    int ticksDuring = 0;
    QString keysDuring = QStringLiteral("(none sent)");
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!downloading)
            return;
        if (++ticksDuring == 2) {
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                &window, QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
            keysDuring.clear();
        }
        if (ticksDuring > 2)
            keysDuring = window.keys;
    });
    timer.start();
    downloading = true;
    const PageBody body = pages.download(server.url(Path));
    downloading = false;
    QVERIFY(body.ok);
    QCOMPARE(body.bytes, pageOf({Lincoln}));
    QVERIFY2(ticksDuring >= 3, qPrintable(QString::number(ticksDuring)));
    QCOMPARE(keysDuring, QString());   // sent, and not handled inside the download
    QTRY_COMPARE(window.keys, QStringLiteral("q"));
}

// Timer ticks during a menu check's download keep counting and make a timed
// check due; it runs after the menu check, not inside it.
void TestCheckDownloads::checksDueDuringDownloadWaitForIt()
{
    LoopbackHttpServer server(std::chrono::seconds(60));
    QVERIFY(server.isListening());
    LoopbackResponse slow = LoopbackResponse::page(pageOf({Lincoln})).with(LoopbackResponse::Fault::Drip);
    slow.dripIntervalMs = 2;
    server.setResponse(Path, slow);
    Rig rig({Lincoln.name}, server.url(Path),
            std::make_unique<ThreadedPageSource>(std::make_unique<NetworkPageSource>(testLimits(true))));
    rig.settings.delaySeconds = 2;
    rig.tray.inTrayNow = false;

    QTimer ticker;
    ticker.setInterval(10);
    int ticksSeen = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The first tick also brings a second menu request: owed, and answered
        // by the timed check.
        if (++ticksSeen == 1)
            rig.cycle.runCheck();
        rig.cycle.checkTimerTick();
    });
    ticker.start();
    const QStringList log = rig.checkOnce();
    ticker.stop();

    QVERIFY(ticksSeen >= 3);
    QCOMPARE(log, QStringList{Checking} + news(Lincoln) + QStringList({Checking, noNews(Lincoln.name)}));
    QCOMPARE(server.requestsReceived(), 2);
    QVERIFY(!rig.cycle.isChecking());
}

QTEST_MAIN(TestCheckDownloads)
#include "tst_check_downloads.moc"
