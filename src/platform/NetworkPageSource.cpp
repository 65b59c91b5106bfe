#include "NetworkPageSource.h"

#include "BodyInflater.h"
#include "ProgramVersion.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

constexpr int MaxRedirects = 5;
// What Qt Network holds of a body we have not read yet: the cap is counted as
// we read, so the unread rest must not pile up meanwhile.
constexpr qint64 ReadBufferBytes = 64 * 1024;

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isFile(const QUrl &url) { return url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0; }

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// Header values go into a request line: nothing that could end it early.
QByteArray safeHeaderValue(const QByteArray &value)
{
    return value.contains('\r') || value.contains('\n') || value.contains('\0') ? QByteArray() : value;
}

bool isProxyError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return true;
    default:
        return false;
    }
}

DownloadFailure classify(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return DownloadFailure::None;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ContentNotFoundError:   // a file: address with no file
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return DownloadFailure::CannotConnect;
    case QNetworkReply::TimeoutError:
        return DownloadFailure::TimedOut;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return DownloadFailure::RefusedScheme;
    case QNetworkReply::TooManyRedirectsError:
        return DownloadFailure::TooManyRedirects;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::UnknownNetworkError:
        return DownloadFailure::BrokenTransfer;
    default:
        return isProxyError(error) ? DownloadFailure::ProxyRefused : DownloadFailure::Other;
    }
}

const char *proxyTroubleWords(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return "it asks for credentials that were not given or that it refused (407)";
    case QNetworkReply::ProxyConnectionRefusedError:
        return "it refused the connection (is it running?)";
    case QNetworkReply::ProxyConnectionClosedError:
        return "it closed the connection";
    case QNetworkReply::ProxyNotFoundError:
        return "its name cannot be resolved";
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::OperationCanceledError:   // our connect time-out
        return "it did not answer in time";
    default:
        return "it gave an error";
    }
}

// The proxy Qt Network takes for this address, or none.
QNetworkProxy proxyFor(const QUrl &address)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(address));
    for (const QNetworkProxy &proxy : proxies) {
        if (proxy.type() != QNetworkProxy::NoProxy && proxy.type() != QNetworkProxy::DefaultProxy)
            return proxy;
        if (proxy.type() == QNetworkProxy::NoProxy)
            break;
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

// Through an HTTP proxy, Qt Network reports the proxy's own connection as if
// it were the server's: no connection, or a name it cannot resolve (the
// page's name is the proxy's to resolve), is then the proxy's.
QNetworkReply::NetworkError asProxyError(QNetworkReply::NetworkError error, const QUrl &address)
{
    if (error != QNetworkReply::ConnectionRefusedError && error != QNetworkReply::HostNotFoundError)
        return error;
    if (proxyFor(address).type() == QNetworkProxy::NoProxy)
        return error;
    return error == QNetworkReply::HostNotFoundError ? QNetworkReply::ProxyNotFoundError
                                                     : QNetworkReply::ProxyConnectionRefusedError;
}

} // namespace

// Why the source itself ended a transfer.
enum class Stopped { No, TimedOut, ConnectTimedOut, TooLarge, BadStatus, Broken };

struct NetworkPageSource::Exchange {
    QUrl url;
    PageValidators asked;
    QDeadlineTimer deadline;

    Stopped stopped = Stopped::No;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;   // 0 for a file: address
    QByteArray body;
    QByteArray contentType;
    QByteArray location;
    PageValidators validators;

    bool statusAcceptable() const { return status == 0 || (status >= 200 && status <= 299); }
    bool answersTheValidators() const { return status == 304 && !asked.isEmpty(); }
    bool bodyWanted() const { return statusAcceptable(); }
};

NetworkPageSource::NetworkPageSource(DownloadLimits limits) : limitsInUse(limits)
{
    // A process-wide Qt switch, set here rather than by each caller, so that
    // every download (the program's, and a test's or benchmark's that makes
    // its own source) finds the page the way the system's browser does.
    // Nothing else in the program uses a proxy: the single-copy guard talks
    // over a local socket.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

NetworkPageSource::~NetworkPageSource() = default;

QNetworkAccessManager &NetworkPageSource::managerForThisThread()
{
    QThread *here = QThread::currentThread();
    if (!manager || managerThread != here) {
        // A manager belongs to its thread; one left by a thread that has
        // ended takes its connections with it.
        manager = std::make_unique<QNetworkAccessManager>();
        managerThread = here;
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *manager;
}

PageBody NetworkPageSource::fail(DownloadFailure why, const QUrl &address, int networkError)
{
    failure = why;
    PageBody failed;
    failed.proxyRefused = why == DownloadFailure::ProxyRefused;
    failed.serverUnreachable = failed.proxyRefused || why == DownloadFailure::CannotConnect || why == DownloadFailure::TimedOut;
    if (failed.proxyRefused)
        reportProxyTrouble(address, networkError);
    return failed;
}

void NetworkPageSource::reportProxyTrouble(const QUrl &address, int networkError)
{
    const QNetworkProxy proxy = proxyFor(address);
    // Host and port only: the proxy's address may carry its password.
    const QString where = proxy.type() == QNetworkProxy::NoProxy
        ? QStringLiteral("(unknown)")
        : proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
    const auto error = static_cast<QNetworkReply::NetworkError>(networkError);
    const QString cause = where + QLatin1Char(' ') + QString::number(networkError);
    if (proxyTroubleTold.contains(cause))
        return;
    proxyTroubleTold.insert(cause);
    qWarning("The proxy %s did not fetch the closings page: %s", qPrintable(where), proxyTroubleWords(error));
}

void NetworkPageSource::fetch(Exchange &x)
{
    QNetworkRequest request(x.url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Frostwick/" FROSTWICK_VERSION));
    // Each download asks afresh, as it always has: no cookies kept or sent.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!x.asked.etag.isEmpty())
        request.setRawHeader("If-None-Match", x.asked.etag);
    if (!x.asked.lastModified.isEmpty())
        request.setRawHeader("If-Modified-Since", x.asked.lastModified);
    // Asked for by name, so Qt Network leaves the decoding to us (see
    // BodyInflater).
    request.setRawHeader("Accept-Encoding", "gzip, deflate");

    std::unique_ptr<QNetworkReply> reply(managerForThisThread().get(request));
    reply->setReadBufferSize(ReadBufferBytes);
    QNetworkReply *r = reply.get();
    QEventLoop loop;
    std::unique_ptr<BodyInflater> inflater;   // made when the answer's headers say how its body comes
    const auto stop = [&](Stopped why) {
        if (x.stopped == Stopped::No)
            x.stopped = why;
        r->abort();
    };

    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, r, [&] { stop(Stopped::TimedOut); });
    total.start(std::max<qint64>(0, x.deadline.remainingTime()));

    // Until the request is on its way, only the connect time-out counts; a
    // reused connection sends at once.
    QTimer connecting;
    connecting.setSingleShot(true);
    QObject::connect(&connecting, &QTimer::timeout, r, [&] { stop(Stopped::ConnectTimedOut); });
    QObject::connect(r, &QNetworkReply::requestSent, &connecting, &QTimer::stop);
    if (isWebScheme(x.url))
        connecting.start(limitsInUse.connectTimeout);

    // Fewer bytes than the low-speed limit in any window of lowSpeedTime,
    // waiting for the answer included, ends the transfer.
    qint64 bytesThisWindow = 0;
    QTimer lowSpeed;
    const qint64 windowMs = std::chrono::milliseconds(limitsInUse.lowSpeedTime).count();
    QObject::connect(&lowSpeed, &QTimer::timeout, r, [&] {
        if (bytesThisWindow * 1000 < qint64(limitsInUse.lowSpeedBytesPerSecond) * windowMs)
            stop(Stopped::TimedOut);
        bytesThisWindow = 0;
    });
    if (windowMs > 0 && limitsInUse.lowSpeedBytesPerSecond > 0)
        lowSpeed.start(int(windowMs));

    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&] {
        const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        x.status = status.isValid() ? status.toInt() : 0;
        // An error page is never the page, however much it looks like one;
        // stop before downloading it. A proxy's 407 is Qt Network's to answer
        // with the proxy's credentials, or to fail as the proxy's refusal.
        if (x.status == 407)
            return;
        if (!x.statusAcceptable() && !isRedirect(x.status) && !x.answersTheValidators()) {
            stop(Stopped::BadStatus);
            return;
        }
        if (!x.bodyWanted())
            return;
        bool known = false;
        const qint64 announced = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // Only when the body is sent as it is: a compressed one is counted as
        // it is decoded.
        if (known && r->rawHeader("Content-Encoding").isEmpty()) {
            if (announced > limitsInUse.maxBodyBytes)
                stop(Stopped::TooLarge);
            else if (announced > 0)
                x.body.reserve(qsizetype(announced));
        }
    });
    // Read through one buffer rather than a new array per chunk: a body at
    // the cap then passes through no more memory than it must. Made at the
    // first bytes and left unfilled: most answers of an unchanged page are
    // 304s with no body, and clearing 64 KiB was a fifth of such a download.
    std::unique_ptr<char[]> chunk;
    const auto takeChunk = [&](QByteArrayView bytes) {
        bytesThisWindow += bytes.size();
        if (!x.bodyWanted())
            return true;   // a redirect's own body; read so the connection stays usable
        if (!inflater)
            inflater = std::make_unique<BodyInflater>(BodyInflater::encodingOf(r->rawHeader("Content-Encoding")));
        switch (inflater->feed(bytes, x.body, limitsInUse.maxBodyBytes)) {
        case BodyInflater::Result::Ok:
            return true;
        case BodyInflater::Result::TooLarge:
            stop(Stopped::TooLarge);
            return false;
        case BodyInflater::Result::Broken:
            stop(Stopped::Broken);
            return false;
        }
        return false;
    };
    const auto takeBody = [&] {
        if (!chunk)
            chunk = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(ReadBufferBytes));
        qint64 n = 0;
        while ((n = r->read(chunk.get(), ReadBufferBytes)) > 0 && takeChunk(QByteArrayView(chunk.get(), n))) {
        }
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, takeBody);
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    if (!r->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // What arrived with the end (a file read at once) has had no readyRead.
    if (x.stopped == Stopped::No && r->bytesAvailable() > 0)
        takeBody();

    x.error = r->error();
    if (x.stopped == Stopped::No && x.error == QNetworkReply::NoError && inflater && !inflater->complete())
        x.stopped = Stopped::Broken;   // a compressed body cut short
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    x.status = status.isValid() ? status.toInt() : 0;
    x.contentType = r->rawHeader("Content-Type");
    x.location = r->rawHeader("Location");
    x.validators.etag = r->rawHeader("ETag").trimmed();
    x.validators.lastModified = r->rawHeader("Last-Modified").trimmed();
}

PageBody NetworkPageSource::download(const QString &address, const PageValidators &held)
{
    Exchange x;
    x.url = QUrl(address, QUrl::StrictMode);
    x.asked.etag = safeHeaderValue(held.etag);
    x.asked.lastModified = safeHeaderValue(held.lastModified);
    x.deadline = QDeadlineTimer(limitsInUse.totalTimeout);
    // file: is there for the bundled demo page; a server must never be able
    // to send us to it (or anywhere but http/https) by a redirect.
    if (!x.url.isValid() || !(isWebScheme(x.url) || isFile(x.url)))
        return fail(DownloadFailure::RefusedScheme, x.url);
    if (isFile(x.url))
        x.asked = {};

    for (int redirects = 0;; ++redirects) {
        fetch(x);
        switch (x.stopped) {
        case Stopped::TooLarge:
            return fail(DownloadFailure::TooLarge, x.url);
        case Stopped::BadStatus:
            return fail(DownloadFailure::HttpStatus, x.url);
        case Stopped::Broken:
            return fail(DownloadFailure::BrokenTransfer, x.url);
        case Stopped::TimedOut:
            return fail(DownloadFailure::TimedOut, x.url);
        case Stopped::ConnectTimedOut:
            // No connection to a proxy is the proxy's failure.
            if (proxyFor(x.url).type() != QNetworkProxy::NoProxy)
                return fail(DownloadFailure::ProxyRefused, x.url, QNetworkReply::ProxyTimeoutError);
            return fail(DownloadFailure::TimedOut, x.url);
        case Stopped::No:
            break;
        }
        x.error = asProxyError(x.error, x.url);
        if (isProxyError(x.error))
            return fail(DownloadFailure::ProxyRefused, x.url, x.error);
        if (x.status != 0 && !x.statusAcceptable() && !isRedirect(x.status) && !x.answersTheValidators())
            return fail(DownloadFailure::HttpStatus, x.url);
        if (x.error != QNetworkReply::NoError)
            return fail(classify(x.error), x.url, x.error);
        if (!isRedirect(x.status) || x.location.isEmpty())
            break;
        if (redirects == MaxRedirects)
            return fail(DownloadFailure::TooManyRedirects, x.url);
        const QUrl next = x.url.resolved(QUrl(QString::fromUtf8(x.location), QUrl::StrictMode));
        if (!next.isValid() || !isWebScheme(next))
            return fail(DownloadFailure::RefusedScheme, next);
        x.url = next;
        x.body.clear();
    }
    if (isRedirect(x.status))   // a redirect without a place to go is no page
        return fail(DownloadFailure::HttpStatus, x.url);

    failure = DownloadFailure::None;
    PageBody body;
    body.ok = true;
    body.notModified = x.answersTheValidators();
    body.validators = body.notModified ? x.asked : x.validators;
    if (!body.notModified) {
        body.bytes = std::move(x.body);
        body.contentType = x.contentType;
    }
    return body;
}
