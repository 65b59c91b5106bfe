#include "NetworkPageSource.h"

#include "BodyInflater.h"
#include "ProgramVersion.h"
#include "SystemProxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int MaxRedirects = 5;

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

QByteArrayView firstWord(QByteArrayView text)
{
    const qsizetype space = text.indexOf(' ');
    return space < 0 ? text : text.first(space);
}

// Why the download itself ended a transfer.
enum class Stopped { No, TooLarge, BadStatus, Broken };

// One request and its answer, as libcurl's callbacks fill it in.
struct Exchange {
    QUrl url;
    PageValidators asked;
    QDeadlineTimer deadline;
    qint64 maxBodyBytes = 0;

    Stopped stopped = Stopped::No;
    // The request went out: a connection (and a proxy's tunnel) was there.
    bool requestSent = false;
    int status = 0;
    bool headEnded = false;
    QByteArray body;
    QByteArray contentType;
    QByteArray contentEncoding;
    QByteArray location;
    QByteArray proxyAuthenticate;   // the schemes offered, space-separated
    PageValidators validators;
    std::unique_ptr<BodyInflater> inflater;

    bool statusAcceptable() const { return status >= 200 && status <= 299; }
    bool answersTheValidators() const { return status == 304 && !asked.isEmpty(); }
    bool bodyWanted() const { return headEnded && statusAcceptable(); }

    // A status line starts a head: a 100 Continue, a 407 that libcurl
    // answers with credentials, or the answer itself. Only the last counts.
    void newHead(int newStatus)
    {
        status = newStatus;
        headEnded = false;
        contentType.clear();
        contentEncoding.clear();
        location.clear();
        proxyAuthenticate.clear();
        validators = {};
    }

    void header(QByteArrayView name, QByteArrayView value)
    {
        const auto is = [&](const char *n) { return name.compare(QByteArrayView(n), Qt::CaseInsensitive) == 0; };
        if (is("Content-Type"))
            contentType = value.toByteArray();
        else if (is("Content-Encoding"))
            contentEncoding = value.toByteArray();
        else if (is("Location"))
            location = value.toByteArray();
        else if (is("ETag"))
            validators.etag = value.toByteArray();
        else if (is("Last-Modified"))
            validators.lastModified = value.toByteArray();
        else if (is("Proxy-Authenticate"))
            proxyAuthenticate += (proxyAuthenticate.isEmpty() ? "" : " ") + firstWord(value).toByteArray();
        else if (is("Content-Length"))
            contentLength = value.toByteArray();
    }

    // False stops the transfer.
    bool headEnds()
    {
        headEnded = true;
        if (status < 200 || status == 407)
            return true;   // another head follows, or libcurl answers the proxy
        // An error page is never the page, however much it looks like one:
        // stop before downloading it.
        if (!statusAcceptable() && !isRedirect(status) && !answersTheValidators()) {
            stopped = Stopped::BadStatus;
            return false;
        }
        bool known = false;
        const qint64 announced = contentLength.toLongLong(&known);
        // Only when the body is sent as it is: a compressed one is counted as
        // it is decoded.
        if (statusAcceptable() && known && contentEncoding.isEmpty()) {
            if (announced > maxBodyBytes) {
                stopped = Stopped::TooLarge;
                return false;
            }
            body.reserve(qsizetype(std::max<qint64>(0, announced)));
        }
        return true;
    }

    bool takeBody(QByteArrayView bytes)
    {
        if (!bodyWanted())
            return true;   // a redirect's or a refusal's own body; read so the connection stays usable
        if (!inflater)
            inflater = std::make_unique<BodyInflater>(BodyInflater::encodingOf(contentEncoding));
        switch (inflater->feed(bytes, body, maxBodyBytes)) {
        case BodyInflater::Result::Ok:
            return true;
        case BodyInflater::Result::TooLarge:
            stopped = Stopped::TooLarge;
            return false;
        case BodyInflater::Result::Broken:
            stopped = Stopped::Broken;
            return false;
        }
        return false;
    }

private:
    QByteArray contentLength;
};

int statusOf(QByteArrayView statusLine)
{
    // "HTTP/1.1 200 OK", "HTTP/2 200"
    const qsizetype space = statusLine.indexOf(' ');
    if (space < 0)
        return 0;
    bool ok = false;
    const int status = statusLine.sliced(space + 1).first(std::min<qsizetype>(3, statusLine.size() - space - 1)).toInt(&ok);
    return ok ? status : 0;
}

size_t onHeaderLine(char *data, size_t size, size_t count, void *user)
{
    auto &x = *static_cast<Exchange *>(user);
    const size_t n = size * count;
    const QByteArrayView line(data, qsizetype(n));
    if (line.startsWith("HTTP/")) {
        x.newHead(statusOf(line));
        return n;
    }
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return x.headEnds() ? n : 0;
    const qsizetype colon = trimmed.indexOf(':');
    if (colon > 0)
        x.header(trimmed.first(colon).trimmed(), trimmed.sliced(colon + 1).trimmed());
    return n;
}

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    const size_t n = size * count;
    return static_cast<Exchange *>(user)->takeBody(QByteArrayView(data, qsizetype(n))) ? n : 0;
}

// Called once the connection (and a proxy's tunnel) stands, just before the
// request goes out: what fails before it is the connection's failure.
int onConnected(void *user, char *, char *, int, int)
{
    static_cast<Exchange *>(user)->requestSent = true;
    return CURL_PREREQFUNC_OK;
}

struct HeaderList {
    curl_slist *list = nullptr;
    void add(const QByteArray &line) { list = curl_slist_append(list, line.constData()); }
    ~HeaderList() { curl_slist_free_all(list); }
};

using ProxyRefusal = NetworkPageSource::ProxyRefusal;

QByteArray proxyRefusalWords(const ProxyRefusal &refusal)
{
    const QByteArray status = refusal.status ? " (" + QByteArray::number(refusal.status) + ")" : QByteArray();
    const QByteArray schemes = refusal.schemes.isEmpty() ? QByteArray() : " (" + refusal.schemes + ")";
    switch (refusal.cause) {
    case ProxyRefusal::Cause::AsksForCredentials:
        if (refusal.schemes.isEmpty())
            return "it asks for credentials but names no way to give them" + status;
        return "it asks for credentials" + schemes + " that were not given" + status;
    case ProxyRefusal::Cause::RefusedCredentials:
        return "it refused the credentials it was given" + schemes + status;
    case ProxyRefusal::Cause::ConnectionRefused:
        return "it refused the connection (is it running?)";
    case ProxyRefusal::Cause::Closed:
        return "it closed the connection";
    case ProxyRefusal::Cause::NameUnknown:
        return "its name cannot be resolved";
    case ProxyRefusal::Cause::TimedOut:
        return "it did not answer in time";
    case ProxyRefusal::Cause::Other:
        break;
    }
    return "it refused to fetch the page" + status;
}

// A refusal to sign in: 407 is always the proxy's; a 401 is the proxy's only
// when it says how to sign in to a proxy.
std::optional<ProxyRefusal> signInRefusal(int status, const QByteArray &schemes, bool credentialsGiven)
{
    if (status != 407 && !(status == 401 && !schemes.isEmpty()))
        return std::nullopt;
    ProxyRefusal refusal;
    refusal.status = status;
    refusal.schemes = schemes;
    refusal.cause = credentialsGiven && !schemes.isEmpty() ? ProxyRefusal::Cause::RefusedCredentials
                                                           : ProxyRefusal::Cause::AsksForCredentials;
    return refusal;
}

// What a transfer that went through a proxy and failed says of the proxy,
// if anything.
std::optional<ProxyRefusal> proxyRefusalOf(CURLcode code, const Exchange &x, long connectStatus, bool credentialsGiven)
{
    ProxyRefusal refusal;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
        refusal.cause = ProxyRefusal::Cause::NameUnknown;
        return refusal;
    case CURLE_COULDNT_CONNECT:
        refusal.cause = ProxyRefusal::Cause::ConnectionRefused;
        return refusal;
    case CURLE_OPERATION_TIMEDOUT:
        if (x.requestSent)
            return std::nullopt;
        refusal.cause = ProxyRefusal::Cause::TimedOut;
        return refusal;
    default:
        break;
    }
    if (connectStatus >= 300) {   // the tunnel for an https page was refused
        if (auto signIn = signInRefusal(int(connectStatus), x.proxyAuthenticate, credentialsGiven))
            return signIn;
        refusal.status = int(connectStatus);
        return refusal;
    }
    if (code == CURLE_PROXY || (!x.requestSent && code != CURLE_OK)) {
        refusal.cause = ProxyRefusal::Cause::Closed;
        return refusal;
    }
    return std::nullopt;
}

DownloadFailure classify(CURLcode code, const Exchange &x)
{
    switch (code) {
    case CURLE_OK:
        return DownloadFailure::None;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return DownloadFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return DownloadFailure::TimedOut;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return DownloadFailure::RefusedScheme;
    case CURLE_PARTIAL_FILE:       // fewer bytes than the length, a chunked body without its last chunk
    case CURLE_RECV_ERROR:         // a reset
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return DownloadFailure::BrokenTransfer;
    default:
        // A certificate the system does not trust, and the rest.
        return x.requestSent ? DownloadFailure::BrokenTransfer : DownloadFailure::Other;
    }
}

void setCommonOptions(CURL *curl, Exchange &x, const DownloadLimits &limits)
{
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Frostwick/" FROSTWICK_VERSION);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::max<qint64>(1, limits.connectTimeout.count())));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, x.deadline.remainingTime())));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(limits.lowSpeedTime.count()));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &x);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &x);
    // The program reads each answer's head itself, a tunnel's is the proxy's.
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
#ifdef Q_OS_WIN
    // As browsers do: a certificate whose revocation cannot be checked (a
    // list server out of reach, a network that inspects TLS) still counts;
    // one known to be revoked does not.
    curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_REVOKE_BEST_EFFORT));
#else
    // Schannel takes Windows' own store; elsewhere an administrator who
    // points OpenSSL's programs at a network's own authorities is heard.
    const QByteArray authorities = qgetenv("SSL_CERT_FILE");
    if (!authorities.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, authorities.constData());
#endif
}

void setProxyOptions(CURL *curl, const ProxyRoute &proxy)
{
    // Empty means none, also against libcurl's own reading of http_proxy:
    // the system's lookup has already decided.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.address.constData());
    if (proxy.isDirect())
        return;
    if (!proxy.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.user.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    } else {
        // No credentials in the settings: the logged-on user's, for the
        // schemes that carry them (SSPI on Windows, a Kerberos ticket
        // elsewhere), as browsers do. A password is never sent unasked.
        curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, ":");
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_NEGOTIATE | CURLAUTH_NTLM);
    }
}

#ifdef Q_OS_LINUX
// Debian's libcurl links libssh2, whose set-up inside curl_global_init loads
// every OpenSSL cipher and digest (about 3 MiB resident) for a protocol the
// download never speaks. Set up first without its cryptography, libssh2
// counts itself set up and leaves that out.
void setUpSshWithoutCryptography()
{
    void *ssh = dlopen("libssh2.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!ssh)
        return;
    using Init = int (*)(int);
    constexpr int NoCryptography = 0x0001;   // LIBSSH2_INIT_NO_CRYPTO
    if (auto init = reinterpret_cast<Init>(dlsym(ssh, "libssh2_init")))
        init(NoCryptography);
    dlclose(ssh);
}
#endif

} // namespace

// The transfer handle, and libcurl's process-wide set-up, counted by libcurl
// itself, around it.
struct NetworkPageSource::Handle {
    CURL *curl = nullptr;
    Handle()
    {
#ifdef Q_OS_LINUX
        setUpSshWithoutCryptography();
#endif
        curl_global_init(CURL_GLOBAL_DEFAULT);
        curl = curl_easy_init();
    }
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);
        curl_global_cleanup();
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    CURLcode perform(Exchange &x, const DownloadLimits &limits, const ProxyRoute &proxy)
    {
        // Every option back to its default; the connections stay.
        curl_easy_reset(curl);
        setCommonOptions(curl, x, limits);
        setProxyOptions(curl, proxy);
        const QByteArray url = x.url.toEncoded();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        HeaderList headers;
        // Asked for by name, so the body comes as it was sent and
        // BodyInflater decodes it within the cap.
        headers.add("Accept-Encoding: gzip, deflate");
        if (!x.asked.etag.isEmpty())
            headers.add("If-None-Match: " + x.asked.etag);
        if (!x.asked.lastModified.isEmpty())
            headers.add("If-Modified-Since: " + x.asked.lastModified);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
        const CURLcode code = curl_easy_perform(curl);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        return code;
    }

    long connectStatus() const
    {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &status);
        return status;
    }
};

NetworkPageSource::NetworkPageSource(DownloadLimits limits)
    : limitsInUse(limits), handle(std::make_unique<Handle>()), proxies(std::make_unique<SystemProxy>())
{
}

NetworkPageSource::~NetworkPageSource() = default;

PageBody NetworkPageSource::fail(DownloadFailure why)
{
    failure = why;
    PageBody failed;
    failed.proxyRefused = why == DownloadFailure::ProxyRefused;
    failed.serverUnreachable = failed.proxyRefused || why == DownloadFailure::CannotConnect || why == DownloadFailure::TimedOut;
    return failed;
}

PageBody NetworkPageSource::refusedBy(const ProxyRoute &proxy, const ProxyRefusal &refusal)
{
    const QString cause = QStringLiteral("%1 %2 %3 %4")
                              .arg(proxy.hostAndPort)
                              .arg(int(refusal.cause))
                              .arg(refusal.status)
                              .arg(QString::fromLatin1(refusal.schemes));
    if (!proxyTroubleTold.contains(cause)) {
        proxyTroubleTold.insert(cause);
        // Host and port only: the proxy's settings may carry its password.
        qWarning("The proxy %s did not fetch the closings page: %s", qPrintable(proxy.hostAndPort),
                 proxyRefusalWords(refusal).constData());
    }
    return fail(DownloadFailure::ProxyRefused);
}

PageBody NetworkPageSource::readFile(const QUrl &address)
{
    // The bundled demo page, or one a user tries the program on. Only a
    // plain file: a device or a pipe could hold a check up for ever.
    const QString path = address.toLocalFile();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return fail(DownloadFailure::CannotConnect);
    if (file.size() > limitsInUse.maxBodyBytes)
        return fail(DownloadFailure::TooLarge);
    QByteArray bytes = file.read(limitsInUse.maxBodyBytes + 1);
    if (bytes.size() > limitsInUse.maxBodyBytes)
        return fail(DownloadFailure::TooLarge);
    failure = DownloadFailure::None;
    PageBody body;
    body.ok = true;
    body.bytes = std::move(bytes);
    return body;
}

PageBody NetworkPageSource::download(const QString &address, const PageValidators &held)
{
    QUrl url(address, QUrl::StrictMode);
    // file: is there for the bundled demo page; a server must never be able
    // to send us to it (or anywhere but http/https) by a redirect.
    if (url.isValid() && isFile(url))
        return readFile(url);
    if (!url.isValid() || !isWebScheme(url))
        return fail(DownloadFailure::RefusedScheme);
    if (!handle->curl)
        return fail(DownloadFailure::Other);

    PageValidators asked{safeHeaderValue(held.etag), safeHeaderValue(held.lastModified)};
    const QDeadlineTimer deadline(limitsInUse.totalTimeout);
    for (int redirects = 0;; ++redirects) {
        if (deadline.hasExpired())
            return fail(DownloadFailure::TimedOut);
        Exchange x;
        x.url = url;
        x.asked = asked;
        x.deadline = deadline;
        x.maxBodyBytes = limitsInUse.maxBodyBytes;
        const ProxyRoute proxy = proxies->forAddress(url);
        const CURLcode code = handle->perform(x, limitsInUse, proxy);
        const bool credentialsGiven = !proxy.user.isEmpty();

        if (!proxy.isDirect()) {
            if (x.stopped == Stopped::BadStatus || code == CURLE_OK) {
                if (auto refusal = signInRefusal(x.status, x.proxyAuthenticate, credentialsGiven))
                    return refusedBy(proxy, *refusal);
            } else if (auto refusal = proxyRefusalOf(code, x, handle->connectStatus(), credentialsGiven)) {
                return refusedBy(proxy, *refusal);
            }
        }
        switch (x.stopped) {
        case Stopped::TooLarge:
            return fail(DownloadFailure::TooLarge);
        case Stopped::BadStatus:
            return fail(DownloadFailure::HttpStatus);
        case Stopped::Broken:
            return fail(DownloadFailure::BrokenTransfer);
        case Stopped::No:
            break;
        }
        if (code != CURLE_OK)
            return fail(classify(code, x));
        if (x.status == 407 || (!x.statusAcceptable() && !isRedirect(x.status) && !x.answersTheValidators()))
            return fail(DownloadFailure::HttpStatus);
        if (x.inflater && !x.inflater->complete())
            return fail(DownloadFailure::BrokenTransfer);   // a compressed body cut short

        if (isRedirect(x.status)) {
            if (x.location.isEmpty())   // a redirect without a place to go is no page
                return fail(DownloadFailure::HttpStatus);
            if (redirects == MaxRedirects)
                return fail(DownloadFailure::TooManyRedirects);
            const QUrl next = url.resolved(QUrl(QString::fromUtf8(x.location), QUrl::StrictMode));
            if (!next.isValid() || !isWebScheme(next))
                return fail(DownloadFailure::RefusedScheme);
            url = next;
            continue;
        }

        failure = DownloadFailure::None;
        PageBody body;
        body.ok = true;
        body.notModified = x.answersTheValidators();
        body.validators = body.notModified ? x.asked : x.validators;   // header values come trimmed
        if (!body.notModified) {
            body.bytes = std::move(x.body);
            body.contentType = x.contentType;
        }
        return body;
    }
}
