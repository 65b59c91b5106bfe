// Downloads on a network that reaches the page only through a proxy, with the
// proxy set where the user's system keeps it. The page's host name is under
// .test, so it resolves nowhere: the page can only come through the proxy.
//
// The system's proxy settings are read once per process (libproxy picks its
// configuration source when it starts; Windows' settings are read at the
// first download), so each place a proxy can be set is one run of this
// program, chosen by its first argument; see ProxySettingsPlace.h.
#include "LoopbackHttpServer.h"
#include "LoopbackProxy.h"
#include "ProxySettingsPlace.h"
#include "ComponentTest.h"

#include "NetworkPageSource.h"
#include "SystemProxy.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QByteArray kPage = "<html><body>\r\n<p><a name=\"A\">A</a> &nbsp; <a href=\"#\">TOP</a></p>\r\n"
                         "<div class=\"large\">Lincoln Elementary</div>\r\n</body></html>\r\n";
const QByteArray kPageHost = "closings.frostwick.test";
const QByteArray kBypassedHost = "direct.frostwick.test";
const QByteArray kUser = "frost";
const QByteArray kPassword = "s3cret-Word";

// Failures end in about a second; a page has the program's own limits.
DownloadLimits quickLimits()
{
    DownloadLimits l;
    l.connectTimeout = 1000ms;
    l.totalTimeout = 3000ms;
    return l;
}

} // namespace

class ProxyDownloadTest : public ComponentTest {
    Q_OBJECT

public:
    explicit ProxyDownloadTest(ProxySettingsPlace &place) : place(place) {}

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void pageComesThroughTheProxy();
    void bypassListGoesDirect_data();
    void bypassListGoesDirect();
    void proxyCredentialsFromItsAddress();
    void refusingProxyIsAFailedDownloadToldOnce();

private:
    QString pageAddress(const QByteArray &host) const
    {
        return QStringLiteral("http://%1:%2/closings.html").arg(QString::fromLatin1(host)).arg(server->port());
    }

    ProxySettingsPlace &place;
    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<LoopbackProxy> proxy;
};

void ProxyDownloadTest::initTestCase()
{
    server = std::make_unique<LoopbackHttpServer>(120s);
    proxy = std::make_unique<LoopbackProxy>(120s);
    QVERIFY(server->isListening());
    QVERIFY(proxy->isListening());
    server->setResponse("/closings.html", LoopbackResponse::page(kPage));
    proxy->route(kPageHost, server->port());

    ProxySettings settings;
    settings.proxyHostAndPort = proxy->hostAndPort();
    settings.user = kUser;
    settings.password = kPassword;
    settings.bypass = {QString::fromLatin1(kBypassedHost)};
    const QString problem = place.use(settings, *server);
    if (!problem.isEmpty())
        QFAIL(qPrintable(problem));
}

// A line about the proxy that a test does not expect fails it.
void ProxyDownloadTest::init()
{
    QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(proxy->hostAndPort())));
}

void ProxyDownloadTest::cleanupTestCase()
{
    place.restore();
}

void ProxyDownloadTest::pageComesThroughTheProxy()
{
    NetworkPageSource source;
    const int before = proxy->relayedCount();
    const PageBody first = source.download(pageAddress(kPageHost));
    QVERIFY2(first.ok, qPrintable(QStringLiteral("failure %1").arg(int(source.lastFailure()))));
    QCOMPARE(first.bytes, kPage);
    QCOMPARE(source.download(pageAddress(kPageHost)).bytes, kPage);
    QCOMPARE(proxy->relayedCount(), before + 2);
    QVERIFY(proxy->relayedHeads().constLast().startsWith("GET " + pageAddress(kPageHost).toLatin1() + " HTTP/1.1"));
}

// A loopback address never goes through a proxy, whatever the list says, and
// a name under .test cannot be reached directly, so this asks the download's
// own lookup of the system's settings rather than downloading.
void ProxyDownloadTest::bypassListGoesDirect_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<bool>("throughProxy");
    QTest::newRow("listed") << kBypassedHost << false;
    QTest::newRow("not listed") << kPageHost << true;
}

void ProxyDownloadTest::bypassListGoesDirect()
{
    QFETCH(QByteArray, host);
    QFETCH(bool, throughProxy);
    SystemProxy system;
    const ProxyRoute route = system.forAddress(QUrl(pageAddress(host)));
    if (throughProxy)
        QCOMPARE(route.hostAndPort, proxy->hostAndPort());
    else
        QVERIFY2(route.isDirect(), route.address.constData());
}

void ProxyDownloadTest::proxyCredentialsFromItsAddress()
{
    if (!place.carriesCredentials())
        QSKIP("Internet Options names a proxy without credentials: Windows asks the user, or gives the logged-on "
              "user's to an NTLM or Negotiate proxy");
    proxy->requireBasic(kUser, kPassword);
    NetworkPageSource source;
    const int demandsBefore = proxy->authenticationDemands();
    const PageBody body = source.download(pageAddress(kPageHost));
    QVERIFY2(body.ok, qPrintable(QStringLiteral("failure %1").arg(int(source.lastFailure()))));
    QCOMPARE(body.bytes, kPage);
    QCOMPARE(headerValue(proxy->relayedHeads().constLast(), "Proxy-Authorization"),
             "Basic " + (kUser + ':' + kPassword).toBase64());
    QVERIFY(proxy->authenticationDemands() - demandsBefore <= 1);
    proxy->requireBasic({}, {});
}

// Each way a proxy refuses fails the download like a dead server, and is told
// on standard error once per run and cause, naming the proxy but not its
// password. Runs last: it stops the proxy.
void ProxyDownloadTest::refusingProxyIsAFailedDownloadToldOnce()
{
    NetworkPageSource source(quickLimits());
    // The line names the proxy and leaves its password out.
    const QRegularExpression toldLine(QStringLiteral("^(?!.*%1).*%2")
                                          .arg(QRegularExpression::escape(QLatin1String(kPassword)),
                                               QRegularExpression::escape(proxy->hostAndPort())));
    const auto failsTelling = [&](int expectedLines) {
        for (int i = 0; i < expectedLines; ++i)
            QTest::ignoreMessage(QtWarningMsg, toldLine);
        const PageBody body = source.download(pageAddress(kPageHost));
        QVERIFY(!body.ok);
        QVERIFY(body.bytes.isEmpty());
        QVERIFY(body.proxyRefused);
        QCOMPARE(source.lastFailure(), DownloadFailure::ProxyRefused);
    };

    const int directBefore = server->requestsReceived();
    // A 407 the program cannot answer: credentials it does not have, or
    // other ones than those it was given.
    proxy->requireBasic(kUser, place.carriesCredentials() ? "another password" : kPassword);
    for (const int told : {1, 0}) {
        failsTelling(told);
        if (QTest::currentTestFailed())
            return;
    }
    proxy->requireBasic({}, {});
    proxy->stop();
    for (const int told : {1, 0}) {
        failsTelling(told);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(server->requestsReceived(), directBefore);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument names the place, when it is one; QTest gets the rest.
    QStringList arguments = app.arguments();
    std::unique_ptr<ProxySettingsPlace> place =
        arguments.size() > 1 ? ProxySettingsPlace::named(arguments[1]) : nullptr;
    if (place)
        arguments.removeAt(1);
    else
        place = ProxySettingsPlace::named({});
    const QString unavailable = place->unavailableReason();
    if (!unavailable.isEmpty()) {
        if (ComponentTest::underCi()) {
            std::printf("FAIL: CI=true, so a missing component fails: %s\n", qPrintable(unavailable));
            return 1;
        }
        std::printf("SKIP: %s\n", qPrintable(unavailable));
        return ComponentTest::SkipExitCode;
    }
    ProxyDownloadTest test(*place);
    return test.exitCode(QTest::qExec(&test, arguments));
}

#include "tst_proxy_download.moc"
