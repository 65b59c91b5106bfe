#include "ComponentTest.h"

#include "NetworkPageSource.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace std::chrono_literals;

namespace {

const QByteArray kPage =
    "<html><body>\r\n<p><a name=\"A\">A</a> &nbsp; <a href=\"#\">TOP</a></p>\r\n\r\n"
    "<div class=\"large\">Lincoln Elementary</div><div class=\"small\">Riverton</div>\r\n"
    "<b>Closed</b><br>6:05 AM\r\n</body></html>\r\n";

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(":/tls/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A loopback https server on a thread of its own, answering every request
// with the page over TLS with the certificate it is given. It stops when it
// is destroyed, and by itself after a minute.
class LoopbackTlsServer {
public:
    LoopbackTlsServer(const QByteArray &certificatePem, const QByteArray &keyPem)
    {
        context.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            &context, [&] { listen(certificatePem, keyPem); }, Qt::BlockingQueuedConnection);
    }
    ~LoopbackTlsServer()
    {
        QMetaObject::invokeMethod(&context, [this] { server.reset(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    quint16 port() const { return listeningPort; }
    int requestsHeard() const { return requests.load(); }

private:
    void listen(const QByteArray &certificatePem, const QByteArray &keyPem)
    {
        server = std::make_unique<QSslServer>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certificatePem, QSsl::Pem));
        config.setPrivateKey(QSslKey(keyPem, QSsl::Rsa, QSsl::Pem));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);   // no client certificates
        server->setSslConfiguration(config);
        server->setHandshakeTimeout(5000);
        QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, server.get(), [this] { answer(); });
        auto *limit = new QTimer(server.get());
        QObject::connect(limit, &QTimer::timeout, server.get(), [this] { server->close(); });
        limit->start(60s);
        if (server->listen(QHostAddress::LocalHost))
            listeningPort = server->serverPort();
    }

    void answer()
    {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            auto request = std::make_shared<QByteArray>();
            const auto respond = [this, socket, request] {
                *request += socket->readAll();
                if (!request->contains("\r\n\r\n"))
                    return;
                request->clear();
                ++requests;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                              + QByteArray::number(kPage.size()) + "\r\nConnection: close\r\n\r\n" + kPage);
                socket->disconnectFromHost();
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, respond);
            respond();
        }
    }

    QThread thread;
    QObject context;
    std::unique_ptr<QSslServer> server;
    quint16 listeningPort = 0;
    std::atomic<int> requests{0};
};

} // namespace

// The page over https: the download checks the server's certificate as a
// browser does, against the trusted authorities and the address's name.
class HttpsDownloadTest : public ComponentTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void certificateDecides_data();
    void certificateDecides();

private:
    QTemporaryFile authorities;
};

void HttpsDownloadTest::initTestCase()
{
    for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    FROSTWICK_REQUIRE_COMPONENT(QSslSocket::supportsSsl(),
                                QStringLiteral("Qt Network has no TLS backend here (%1 available)")
                                    .arg(QSslSocket::availableBackends().join(QLatin1String(", "))));
    QVERIFY2(!fixture(QStringLiteral("ca.pem")).isEmpty(), "the test certificates are not built in");

    // The test's authority is the one trusted, named the way an
    // administrator points OpenSSL's programs at a network's own bundle.
    QVERIFY(authorities.open());
    authorities.write(fixture(QStringLiteral("ca.pem")));
    authorities.flush();
    qputenv("SSL_CERT_FILE", QFile::encodeName(authorities.fileName()));
}

void HttpsDownloadTest::certificateDecides_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("pageArrives");

    QTest::newRow("trusted, for this address") << QStringLiteral("server") << true;
    QTest::newRow("from an unknown authority") << QStringLiteral("stranger") << false;
    QTest::newRow("for another name") << QStringLiteral("elsewhere") << false;
}

void HttpsDownloadTest::certificateDecides()
{
    QFETCH(QString, certificate);
    QFETCH(bool, pageArrives);
    LoopbackTlsServer server(fixture(certificate + QStringLiteral(".pem")), fixture(certificate + QStringLiteral(".key")));
    QVERIFY(server.port() != 0);
    const QString address = QStringLiteral("https://127.0.0.1:%1/closings/").arg(server.port());

    NetworkPageSource source;
    const PageBody body = source.download(address);
    QCOMPARE(body.ok, pageArrives);
    if (pageArrives) {
        QCOMPARE(body.bytes, kPage);
        QCOMPARE(source.lastFailure(), DownloadFailure::None);
    } else {
        QVERIFY(body.bytes.isEmpty());
        QVERIFY(source.lastFailure() != DownloadFailure::None);
        QVERIFY2(server.requestsHeard() == 0, "a server the download does not trust got to hear the request");
    }
}

FROSTWICK_COMPONENT_TEST_MAIN_GUILESS(HttpsDownloadTest)
#include "tst_https_download.moc"
