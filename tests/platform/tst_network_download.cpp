#include "LoopbackHttpServer.h"
#include "BusyProcessors.h"
#include "HttpGzip.h"
#include "ProcessMemory.h"
#include "SanitizerQuarantine.h"
#include "TestProxy.h"

#include "NetworkPageSource.h"
#include "HttpText.h"
#include "Windows1252.h"
#include "ProgramVersion.h"

#include <QFile>
#include <QStringList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>


using namespace std::chrono_literals;
using Fault = LoopbackResponse::Fault;
using Framing = LoopbackResponse::Framing;

Q_DECLARE_METATYPE(LoopbackResponse)
Q_DECLARE_METATYPE(DownloadFailure)

namespace {

const QByteArray kPage =
    "<html><body>\r\n<a name=\"A\">A</a> &nbsp; TOP</a>\r\n\r\n"
    "<div class=\"large\">Lincoln Elementary</div><div class=\"small\">Riverton</div>\r\n"
    "<b>Closed</b><br>6:05 AM\r\n</body></html>\r\n";

// Short limits, so the failures that wait for a time-out end in about a second.
// Tests that expect a page use the program's own, longer limits, so a busy
// machine cannot turn a good download into a time-out.
DownloadLimits quickLimits()
{
    DownloadLimits l;
    l.connectTimeout = 1000ms;
    l.totalTimeout = 3000ms;
    l.lowSpeedBytesPerSecond = 100;
    l.lowSpeedTime = 1s;
    l.maxBodyBytes = 1024 * 1024;
    return l;
}

// Peak resident memory of this process in KiB. Resetting the peak first (Linux
// clear_refs "5") measures one download alone; where that is not possible
// (Windows keeps a process's peak), the peak of the whole run so far is at
// least an upper bound.
long peakRssKiB() { return ProcessMemory::peakResidentKiB(); }
long currentRssKiB() { return ProcessMemory::residentKiB(); }
void resetPeakRss() { ProcessMemory::resetPeak(); }

// The ways a chunked body is cut short.
const std::pair<const char *, Fault> kCutShortChunked[] = {
    {"closed after a whole chunk", Fault::CloseBeforeEnd},
    {"closed mid-chunk", Fault::CloseMidChunk},
    {"reset mid-chunk", Fault::ResetMidBody},
};
const auto &cutShortChunked() { return kCutShortChunked; }

// The body as the page readers get it, or the empty text for a failure.
QString textOf(PageSource &source, const QString &address)
{
    const PageBody body = source.download(address);
    return body.ok ? HttpText::decodeBody(body.bytes, body.contentType) : QString();
}

} // namespace

class DownloadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void wellFormedPagesDownload_data();
    void wellFormedPagesDownload();
    void failuresGiveEmptyText_data();
    void failuresGiveEmptyText();
    void cutShortChunkedBodiesNeverCountUnderLoad();
    void refusedConnectionGivesEmptyText();
    void redirectIsFollowed();
    void hugeBodiesFailWithinBoundedMemory_data();
    void hugeBodiesFailWithinBoundedMemory();
    void gzipBombFailsAtTheCap();
    void fileAddressesServeTheDemoPage();
    void downloadsOfOneSourceShareOneConnection();
    void failedDownloadDoesNotSpoilTheNext();
    void proxyRefusalsFailAndAreToldOnce_data();
    void proxyRefusalsFailAndAreToldOnce();

    void charsetDecoding_data();
    void charsetDecoding();
    void nulBytesAndBadUtf8DoNotTruncate();
    void windows1252TableMatchesTheCodec();
    void charsetParameterParsing_data();
    void charsetParameterParsing();

private:
    std::unique_ptr<LoopbackHttpServer> server;
};

void DownloadTest::initTestCase()
{
    // A proxy from the environment would take loopback requests elsewhere.
    for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    server = std::make_unique<LoopbackHttpServer>(120s);
    QVERIFY(server->isListening());
}

void DownloadTest::wellFormedPagesDownload_data()
{
    QTest::addColumn<LoopbackResponse>("response");
    QTest::addColumn<QString>("expected");

    const QString page = QString::fromLatin1(kPage);
    QTest::newRow("content-length") << LoopbackResponse::page(kPage) << page;
    QTest::newRow("chunked") << LoopbackResponse::page(kPage).with(Framing::Chunked) << page;
    QTest::newRow("close-delimited") << LoopbackResponse::page(kPage).with(Framing::CloseDelimited) << page;
    QTest::newRow("no content type") << LoopbackResponse::page(kPage, QByteArray()) << page;
    QTest::newRow("gzip") << LoopbackResponse::gzipped(HttpGzip::compress(kPage)) << page;
    QTest::newRow("gzip chunked") << LoopbackResponse::gzipped(HttpGzip::compress(kPage)).with(Framing::Chunked) << page;
    QTest::newRow("204 empty") << LoopbackResponse::error(204, {}) << QString();

    // A million short lines (4 MB) is a long page, still well under the cap.
    QByteArray million = QByteArray("ab\r\n").repeated(1'000'000);
    QTest::newRow("million lines") << LoopbackResponse::page(million) << QString::fromLatin1(million);
}

void DownloadTest::wellFormedPagesDownload()
{
    QFETCH(LoopbackResponse, response);
    QFETCH(QString, expected);
    server->setResponse("/good", response);

    // The program's own limits: nothing here may hinge on the machine's speed.
    NetworkPageSource source;
    const QString text = textOf(source, server->url("/good"));
    QCOMPARE(source.lastFailure(), DownloadFailure::None);
    QCOMPARE(text.size(), expected.size());
    QVERIFY(text == expected);
}

void DownloadTest::failuresGiveEmptyText_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<LoopbackResponse>("response");
    QTest::addColumn<DownloadFailure>("why");

    // Error pages that look like the real thing must not count as the page.
    QTest::newRow("404 with body") << QByteArray("/e404")
        << LoopbackResponse::error(404, kPage) << DownloadFailure::HttpStatus;
    QTest::newRow("500 with a school line") << QByteArray("/e500")
        << LoopbackResponse::error(500, kPage) << DownloadFailure::HttpStatus;
    QTest::newRow("500 chunked") << QByteArray("/e500c")
        << LoopbackResponse::error(500, kPage).with(Framing::Chunked) << DownloadFailure::HttpStatus;
    LoopbackResponse signIn = LoopbackResponse::error(401, "<html>Sign in</html>");
    signIn.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"staff\""));
    QTest::newRow("401 from the page's server") << QByteArray("/e401") << signIn << DownloadFailure::HttpStatus;
    QTest::newRow("304 not followed") << QByteArray("/e304")
        << LoopbackResponse::error(304, {}) << DownloadFailure::HttpStatus;

    QTest::newRow("stall") << QByteArray("/stall")
        << LoopbackResponse::page(kPage).with(Fault::Stall) << DownloadFailure::TimedOut;
    LoopbackResponse drip = LoopbackResponse::page(kPage).with(Fault::Drip);
    drip.dripIntervalMs = 300;
    QTest::newRow("slow drip") << QByteArray("/drip") << drip << DownloadFailure::TimedOut;
    QTest::newRow("reset mid-body") << QByteArray("/reset")
        << LoopbackResponse::page(kPage).with(Fault::ResetMidBody) << DownloadFailure::BrokenTransfer;
    // A chunked body cut short must fail, however it ends, from a server
    // that answers at once, as one beside the client does.
    for (const auto &[name, fault] : cutShortChunked())
        QTest::newRow(name) << QByteArray("/cut") + QByteArray::number(int(fault))
                            << LoopbackResponse::page(kPage).with(Framing::Chunked).with(fault) << DownloadFailure::BrokenTransfer;
    QTest::newRow("closed before length") << QByteArray("/short")
        << LoopbackResponse::page(kPage).with(Fault::CloseBeforeEnd) << DownloadFailure::BrokenTransfer;
    QTest::newRow("corrupt gzip") << QByteArray("/badgzip")
        << LoopbackResponse::gzipped("this is not gzip at all") << DownloadFailure::BrokenTransfer;

    QTest::newRow("redirect loop") << QByteArray("/loop")
        << LoopbackResponse::redirect("/loop") << DownloadFailure::TooManyRedirects;
    QTest::newRow("redirect to file:") << QByteArray("/tofile")
        << LoopbackResponse::redirect("file:///etc/passwd") << DownloadFailure::RefusedScheme;
    QTest::newRow("redirect to ftp:") << QByteArray("/toftp")
        << LoopbackResponse::redirect("ftp://127.0.0.1/closings") << DownloadFailure::RefusedScheme;
    QTest::newRow("redirect to a 404") << QByteArray("/togone")
        << LoopbackResponse::redirect("/nothing-here") << DownloadFailure::HttpStatus;

    // The test limits cap bodies at 1 MiB.
    LoopbackResponse overChunked = LoopbackResponse::page({}).with(Framing::Chunked);
    overChunked.generatedBytes = 1024 * 1024 + 1;
    QTest::newRow("chunked one byte over cap") << QByteArray("/bigc") << overChunked << DownloadFailure::TooLarge;
    LoopbackResponse overLength = LoopbackResponse::page({});
    overLength.generatedBytes = 2 * 1024 * 1024;
    QTest::newRow("length over cap") << QByteArray("/bigl") << overLength << DownloadFailure::TooLarge;
    LoopbackResponse overClose = LoopbackResponse::page({}).with(Framing::CloseDelimited);
    overClose.generatedBytes = 2 * 1024 * 1024;
    QTest::newRow("close-delimited over cap") << QByteArray("/bigd") << overClose << DownloadFailure::TooLarge;
}

void DownloadTest::failuresGiveEmptyText()
{
    QFETCH(QByteArray, path);
    QFETCH(LoopbackResponse, response);
    QFETCH(DownloadFailure, why);
    server->setResponse(path, response);

    NetworkPageSource source(quickLimits());
    // A server's answer is the program's to judge; no library speaks of it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const QString text = textOf(source, server->url(path));
    QCOMPARE(source.lastFailure(), why);
    QVERIFY(text.isEmpty());
}

// Qt Network took some of these for whole pages when the processors were
// busy (a quarter of them on loopback): every one must fail, and a whole page
// between them must still count.
void DownloadTest::cutShortChunkedBodiesNeverCountUnderLoad()
{
    QByteArray page = kPage;
    for (int i = 0; i < 200; ++i)
        page += "<div class=\"large\">School " + QByteArray::number(i) + "</div><b>Open</b><br>6:05 AM\r\n";
    LoopbackHttpServer own(120s);
    own.setResponse("/whole", LoopbackResponse::page(page).with(Framing::Chunked));
    for (const auto &[name, fault] : cutShortChunked())
        own.setResponse("/cut" + QByteArray::number(int(fault)), LoopbackResponse::page(page).with(Framing::Chunked).with(fault));

    NetworkPageSource source;
    const BusyProcessors busy;
    constexpr int Rounds = 150;
    QStringList taken;
    for (int round = 0; round < Rounds; ++round) {
        for (const auto &[name, fault] : cutShortChunked()) {
            const PageBody body = source.download(own.url("/cut" + QByteArray::number(int(fault))));
            if (body.ok)
                taken << QStringLiteral("%1 (%2 of %3 bytes)").arg(QLatin1String(name)).arg(body.bytes.size()).arg(page.size());
        }
        if (round % 10 == 0)
            QCOMPARE(source.download(own.url("/whole")).bytes, page);
    }
    QVERIFY2(taken.isEmpty(), qPrintable(QStringLiteral("%1 of %2 cut bodies taken: %3")
                                             .arg(taken.size()).arg(Rounds * 3).arg(taken.mid(0, 5).join(QStringLiteral(", ")))));
}

void DownloadTest::refusedConnectionGivesEmptyText()
{
    LoopbackRefusingPort nobody;
    QVERIFY(nobody.port() != 0);
    NetworkPageSource source(quickLimits());
    QVERIFY(textOf(source, nobody.url("/closings/index.html")).isEmpty());
    QCOMPARE(source.lastFailure(), DownloadFailure::CannotConnect);
}

void DownloadTest::redirectIsFollowed()
{
    // Both relative and absolute targets; the final page's body is the text,
    // not the redirect's own.
    server->setResponse("/closings/index.html", LoopbackResponse::page(kPage));
    LoopbackResponse moved = LoopbackResponse::redirect("/closings/index.html", 301);
    moved.body = "<html>Lincoln Elementary moved</html>";
    server->setResponse("/old", moved);
    server->setResponse("/old-absolute", LoopbackResponse::redirect(server->url("/old").toLatin1(), 307));

    NetworkPageSource source;
    QCOMPARE(textOf(source, server->url("/old")), QString::fromLatin1(kPage));
    QCOMPARE(textOf(source, server->url("/old-absolute")), QString::fromLatin1(kPage));
}

void DownloadTest::hugeBodiesFailWithinBoundedMemory_data()
{
    QTest::addColumn<LoopbackResponse>("response");
    LoopbackResponse huge = LoopbackResponse::page({});
    huge.generatedBytes = 200LL * 1024 * 1024;
    QTest::newRow("200 MB with length") << huge;
    QTest::newRow("200 MB chunked") << LoopbackResponse(huge).with(Framing::Chunked);
    QTest::newRow("200 MB until close") << LoopbackResponse(huge).with(Framing::CloseDelimited);
}

void DownloadTest::hugeBodiesFailWithinBoundedMemory()
{
    QFETCH(LoopbackResponse, response);
    server->setResponse("/huge", response);

    // The program's own limits: an 8 MiB cap.
    NetworkPageSource source;
    const long before = currentRssKiB();
    resetPeakRss();
    QVERIFY(textOf(source, server->url("/huge")).isEmpty());
    QCOMPARE(source.lastFailure(), DownloadFailure::TooLarge);
    const long growthKiB = peakRssKiB() - before;
    qInfo("peak resident memory grew by %ld KiB", growthKiB);
    // The cap plus buffers; a download that kept going would reach 200 MB.
    QVERIFY2(growthKiB < 48 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(growthKiB)));
}

void DownloadTest::gzipBombFailsAtTheCap()
{
    // 64 MiB of zeros in about 64 KiB: small on the wire, huge once inflated.
    const QByteArray bomb = HttpGzip::zeros(64LL * 1024 * 1024);
    QVERIFY(bomb.size() < 1024 * 1024);
    server->setResponse("/bomb", LoopbackResponse::gzipped(bomb));
    server->setResponse("/bombc", LoopbackResponse::gzipped(bomb).with(Framing::Chunked));

    NetworkPageSource source;
    const long before = currentRssKiB();
    resetPeakRss();
    QVERIFY(textOf(source, server->url("/bomb")).isEmpty());
    QCOMPARE(source.lastFailure(), DownloadFailure::TooLarge);
    QVERIFY(textOf(source, server->url("/bombc")).isEmpty());
    QCOMPARE(source.lastFailure(), DownloadFailure::TooLarge);
    QVERIFY(peakRssKiB() - before < 48 * 1024);
}

void DownloadTest::fileAddressesServeTheDemoPage()
{
    QTemporaryDir dir;
    QFile demo(dir.filePath(QStringLiteral("index.html")));
    QVERIFY(demo.open(QIODevice::WriteOnly));
    demo.write(kPage);
    demo.close();

    NetworkPageSource source;
    const QString address = QUrl::fromLocalFile(demo.fileName()).toString();
    QCOMPARE(textOf(source, address), QString::fromLatin1(kPage));
    QVERIFY(textOf(source, QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.html"))).toString()).isEmpty());
    QVERIFY(source.lastFailure() != DownloadFailure::None);
    QVERIFY(textOf(source, QStringLiteral("gopher://127.0.0.1/")).isEmpty());
    QCOMPARE(source.lastFailure(), DownloadFailure::RefusedScheme);
}

void DownloadTest::downloadsOfOneSourceShareOneConnection()
{
    // Its own server, so no other test's connection is counted.
    LoopbackHttpServer own(30s);
    own.setResponse("/closings/index.html", LoopbackResponse::page(kPage));
    own.setResponse("/chunked", LoopbackResponse::page(kPage).with(Framing::Chunked));

    NetworkPageSource source;
    for (int i = 0; i < 5; ++i)
        QCOMPARE(textOf(source, own.url(i % 2 ? "/chunked" : "/closings/index.html")), QString::fromLatin1(kPage));
    QCOMPARE(own.requestsReceived(), 5);
    QCOMPARE(own.connectionsAccepted(), 1);
    // Each request names the program and the encodings it decodes itself.
    for (const QByteArray &head : own.requestHeads()) {
        QVERIFY2(headerValue(head, "User-Agent") == "Frostwick/" FROSTWICK_VERSION, head.constData());
        QVERIFY2(headerValue(head, "Accept-Encoding") == "gzip, deflate", head.constData());
    }
}

void DownloadTest::failedDownloadDoesNotSpoilTheNext()
{
    // A failure leaves the handle usable, and nothing of the failed body
    // leaks into the next text.
    server->setResponse("/closings/index.html", LoopbackResponse::page(kPage));
    server->setResponse("/half", LoopbackResponse::page("Lincoln Elementary\r\nRiverton\r\n").with(Fault::CloseBeforeEnd));
    server->setResponse("/e404", LoopbackResponse::error(404, kPage));

    NetworkPageSource source;
    QVERIFY(textOf(source, server->url("/half")).isEmpty());
    QCOMPARE(textOf(source, server->url("/closings/index.html")), QString::fromLatin1(kPage));
    QVERIFY(textOf(source, server->url("/e404")).isEmpty());
    QCOMPARE(textOf(source, server->url("/closings/index.html")), QString::fromLatin1(kPage));
    QCOMPARE(source.lastFailure(), DownloadFailure::None);
}

void DownloadTest::proxyRefusalsFailAndAreToldOnce_data()
{
    QTest::addColumn<QString>("proxy");   // {asking}: the port of a proxy asking for credentials; {down}: of none
    QTest::addColumn<int>("status");      // what the asking proxy answers
    QTest::addColumn<QByteArray>("offers");   // its Proxy-Authenticate, if any
    QTest::addColumn<QString>("told");    // the proxy as the warning names it
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QByteArray>("credentials");   // the Proxy-Authorization the proxy must have been offered, if any

    const QString asking = QStringLiteral("127.0.0.1:{asking}");
    const QString askingWithCredentials = QStringLiteral("http://reader:s3cret@127.0.0.1:{asking}");
    const QByteArray basicGiven = "Basic " + QByteArray("reader:s3cret").toBase64();
    const QByteArray basic = "Basic realm=\"school\"";
    QTest::newRow("407, no credentials") << QStringLiteral("http://127.0.0.1:{asking}") << 407 << basic
        << asking << QStringLiteral("asks for credentials \\(Basic\\) that were not given \\(407\\)") << QByteArray();
    QTest::newRow("407 to the credentials given") << askingWithCredentials << 407 << basic
        << asking << QStringLiteral("refused the credentials it was given \\(Basic\\) \\(407\\)") << basicGiven;
    QTest::newRow("401 from the proxy to the credentials given") << askingWithCredentials << 401 << basic
        << asking << QStringLiteral("refused the credentials it was given \\(Basic\\) \\(401\\)") << QByteArray();
    QTest::newRow("407 naming no way to sign in") << QStringLiteral("http://127.0.0.1:{asking}") << 407 << QByteArray()
        << asking << QStringLiteral("names no way to give them \\(407\\)") << QByteArray();
    // No Kerberos ticket here, so the logged-on user has nothing to give.
    QTest::newRow("407, Negotiate only") << QStringLiteral("http://127.0.0.1:{asking}") << 407 << QByteArray("Negotiate")
        << asking << QStringLiteral("asks for credentials \\(Negotiate\\) that were not given \\(407\\)") << QByteArray();
    QTest::newRow("proxy down") << QStringLiteral("http://127.0.0.1:{down}") << 0 << QByteArray()
        << QStringLiteral("127.0.0.1:{down}") << QStringLiteral("refused the connection") << QByteArray();
    // A name longer than any name server may hold (over 253 characters), so
    // the resolver refuses it itself and the test asks no server off this
    // machine.
    const QString label(63, QLatin1Char('x'));
    const QString unknownProxy = QStringList{label, label, label, label}.join(QLatin1Char('.'))
        + QStringLiteral(".frostwick.test:3128");
    QTest::newRow("proxy name unknown") << QStringLiteral("http://") + unknownProxy << 0 << QByteArray()
        << unknownProxy << QStringLiteral("name cannot be resolved") << QByteArray();
}

void DownloadTest::proxyRefusalsFailAndAreToldOnce()
{
    QFETCH(QString, proxy);
    QFETCH(int, status);
    QFETCH(QByteArray, offers);
    QFETCH(QString, told);
    QFETCH(QString, reason);
    QFETCH(QByteArray, credentials);

    // A proxy that refuses everyone; the page's own name resolves nowhere.
    LoopbackHttpServer asking(30s);
    LoopbackResponse refusal = LoopbackResponse::error(status ? status : 407, "<html>Sign in to the proxy</html>");
    if (!offers.isEmpty())
        refusal.headers.append(std::pair<QByteArray, QByteArray>("Proxy-Authenticate", offers));
    const QByteArray page = "http://closings.frostwick.test/closings/index.html";
    asking.setResponse(page, refusal);
    LoopbackRefusingPort down;
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("{asking}"), QString::number(asking.port()))
            .replace(QStringLiteral("{down}"), QString::number(down.port()));
    };
    NetworkPageSource source(quickLimits());
    const TestProxy through(fill(proxy));
    const QRegularExpression warning(QStringLiteral("^The proxy %1 did not fetch the closings page: .*%2")
                                         .arg(QRegularExpression::escape(fill(told)), reason));
    QTest::ignoreMessage(QtWarningMsg, warning);
    // Once per run and cause: the second refusal is not told again, and
    // nothing else is said.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    for (int i = 0; i < 2; ++i) {
        const PageBody body = source.download(QString::fromLatin1(page));
        QVERIFY(!body.ok);
        QCOMPARE(source.lastFailure(), DownloadFailure::ProxyRefused);
        QVERIFY(body.proxyRefused);
        QVERIFY(body.serverUnreachable);
    }
    if (!credentials.isEmpty()) {
        const QList<QByteArray> heads = asking.requestHeads();
        QVERIFY(std::any_of(heads.begin(), heads.end(), [&](const QByteArray &h) { return headerValue(h, "Proxy-Authorization") == credentials; }));
    }
}

void DownloadTest::charsetDecoding_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("latin-1 declared") << QByteArray("text/html; charset=ISO-8859-1")
        << QByteArray("Caf\xe9 St. Jean") << QStringLiteral(u"Café St. Jean");
    // Pages labelled Latin-1 use the Windows-1252 quotes; so do browsers.
    QTest::newRow("latin-1 label, 1252 quotes") << QByteArray("text/html; charset=iso-8859-1")
        << QByteArray("\x93" "Closed\x94") << QStringLiteral(u"\u201CClosed\u201D");
    QTest::newRow("undeclared 1252") << QByteArray("text/html")
        << QByteArray("\x93" "Closed\x94 \x96 Snow") << QStringLiteral(u"\u201CClosed\u201D \u2013 Snow");
    QTest::newRow("undeclared utf-8") << QByteArray("text/html")
        << QByteArray("Caf\xc3\xa9 \xe2\x80\x9c" "Closed\xe2\x80\x9d") << QStringLiteral(u"Café \u201CClosed\u201D");
    QTest::newRow("utf-8 declared, quoted") << QByteArray("text/html; charset=\"UTF-8\"")
        << QByteArray("Caf\xc3\xa9") << QStringLiteral(u"Café");
    QTest::newRow("koi8-r declared") << QByteArray("text/html;charset=koi8-r")
        << QByteArray("\xf7") << QStringLiteral(u"\u0412");
    QTest::newRow("unknown charset falls through to utf-8") << QByteArray("text/html; charset=x-no-such")
        << QByteArray("Caf\xc3\xa9") << QStringLiteral(u"Café");
    QTest::newRow("unknown charset falls through to 1252") << QByteArray("text/html; charset=x-no-such")
        << QByteArray("Caf\xe9") << QStringLiteral(u"Café");
    QTest::newRow("overlong utf-8 is not utf-8") << QByteArray()
        << QByteArray("\xc0\xaf") << QStringLiteral(u"\u00C0\u00AF");
    QTest::newRow("truncated utf-8 is not utf-8") << QByteArray()
        << QByteArray("Caf\xc3") << QStringLiteral(u"Caf\u00C3");
    QTest::newRow("surrogate in utf-8 is not utf-8") << QByteArray()
        << QByteArray("\xed\xa0\x80") << QStringLiteral(u"\u00ED\u00A0\u20AC");
}

void DownloadTest::charsetDecoding()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    if (contentType.contains("koi8-r") && !QStringDecoder("koi8-r").isValid())
        QSKIP("this Qt has no koi8-r codec (the Windows build has no ICU)");
    // Over the wire, so the header as the download reports it is the one that decides.
    server->setResponse("/charset", LoopbackResponse::page(body, contentType));
    NetworkPageSource source;
    QCOMPARE(textOf(source, server->url("/charset")), expected);
}

void DownloadTest::nulBytesAndBadUtf8DoNotTruncate()
{
    const QByteArray withNul("Lincoln\0Elementary\r\nRiverton\0", 29);
    const QByteArray badUtf8WithNul("Caf\xe9\0\xff\xfe" "Closed", 13);

    NetworkPageSource source;
    server->setResponse("/nul", LoopbackResponse::page(withNul));
    const QString a = textOf(source, server->url("/nul"));
    QCOMPARE(a.size(), withNul.size());
    QCOMPARE(a.at(7), QChar(u'\0'));
    QVERIFY(a.endsWith(QStringLiteral(u"Riverton") + QChar(u'\0')));

    server->setResponse("/badnul", LoopbackResponse::page(badUtf8WithNul).with(Framing::Chunked));
    const QString b = textOf(source, server->url("/badnul"));
    QCOMPARE(b.size(), badUtf8WithNul.size());
    QCOMPARE(b, QString(QStringLiteral(u"Caf\u00E9") + QChar(u'\0') + QStringLiteral(u"\u00FF\u00FEClosed")));
}

void DownloadTest::windows1252TableMatchesTheCodec()
{
    // Our table exists for Qt builds without the codec; where the codec is
    // present it is the reference for every byte the code page defines.
    QStringDecoder codec("windows-1252");
    if (!codec.isValid())
        QSKIP("this Qt has no windows-1252 codec to compare with");
    for (int b = 0; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;   // undefined in the code page; codecs disagree
        const char byte = char(b);
        const QString ours = Windows1252::decode(QByteArrayView(&byte, 1));
        const QString theirs = codec.decode(QByteArrayView(&byte, 1));
        QVERIFY2(ours == theirs, qPrintable(QStringLiteral("byte 0x%1").arg(b, 2, 16, QChar(u'0'))));
    }
}

void DownloadTest::charsetParameterParsing_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("charset");
    QTest::newRow("plain") << QByteArray("text/html; charset=utf-8") << QByteArray("utf-8");
    QTest::newRow("no space, upper case name") << QByteArray("text/html;CHARSET=Windows-1252") << QByteArray("Windows-1252");
    QTest::newRow("quoted") << QByteArray("text/html; charset=\"iso-8859-1\"") << QByteArray("iso-8859-1");
    QTest::newRow("after another parameter") << QByteArray("text/html; q=1; charset=koi8-r ") << QByteArray("koi8-r");
    QTest::newRow("none") << QByteArray("text/html") << QByteArray();
    QTest::newRow("look-alike parameter") << QByteArray("text/html; xcharset=utf-8") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void DownloadTest::charsetParameterParsing()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, charset);
    QCOMPARE(HttpText::charsetOf(contentType), charset);
}

QTEST_GUILESS_MAIN(DownloadTest)
#include "tst_network_download.moc"
