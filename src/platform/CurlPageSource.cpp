#include "platform/CurlPageSource.h"

#include "platform/HttpText.h"
#include "ProgramVersion.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace {

CURL *handleOf(void *easy) { return static_cast<CURL *>(easy); }

bool isFileScheme(CURL *easy)
{
    const char *scheme = nullptr;
    curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme);
    return scheme && qstricmp(scheme, "file") == 0;
}

// A file: address has no status; everything else must end in 2xx.
bool statusAcceptable(CURL *easy)
{
    if (isFileScheme(easy))
        return true;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code >= 200 && code <= 299;
}

bool startsWithNoCase(const char *data, std::size_t length, const char *prefix)
{
    const std::size_t n = std::strlen(prefix);
    return length >= n && qstrnicmp(data, prefix, n) == 0;
}

// The value of a header line whose name (and colon) takes `nameLength` bytes,
// without the surrounding white space and line end.
QByteArray headerValue(const char *data, std::size_t length, std::size_t nameLength)
{
    return QByteArray(data + nameLength, qsizetype(length - nameLength)).trimmed();
}

long responseCode(CURL *easy)
{
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// The request headers asking for a 304 when the page has not changed, or
// null when there is nothing to ask with. Owned by the caller.
curl_slist *conditionalHeaders(const PageValidators &held)
{
    curl_slist *list = nullptr;
    if (!held.etag.isEmpty())
        list = curl_slist_append(list, ("If-None-Match: " + held.etag).constData());
    if (!held.lastModified.isEmpty())
        list = curl_slist_append(list, ("If-Modified-Since: " + held.lastModified).constData());
    return list;
}

// Header values go into a request line: nothing that could end it early.
bool safeHeaderValue(const QByteArray &value)
{
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

} // namespace

struct CurlPageSource::Transfer {
    CURL *easy;
    std::int64_t cap;
    QByteArray body;
    bool checkedStatus = false;
    bool badStatus = false;
    bool tooLarge = false;
    PageValidators validators = {};

    // Redirects and interim answers each start with a status line; only the
    // last response's body and validators are the page's.
    void startResponse()
    {
        body.clear();
        checkedStatus = false;
        validators = {};
    }
};

CurlPageSource::GlobalInit::GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
CurlPageSource::GlobalInit::~GlobalInit() { curl_global_cleanup(); }

CurlPageSource::CurlPageSource(DownloadLimits limits)
    : limitsInUse(limits), easy(curl_easy_init())
{
    configure();
}

CurlPageSource::~CurlPageSource()
{
    if (easy)
        curl_easy_cleanup(handleOf(easy));
}

void CurlPageSource::configure()
{
    CURL *h = handleOf(easy);
    if (!h)
        return;
    // Time-outs by alarm signal would hit the whole program; the threaded
    // resolver keeps name look-ups inside the time-outs without them.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Frostwick/" FROSTWICK_VERSION);

    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    // file: is there for the bundled demo page; a server must never be able
    // to send us to it (or anywhere but http/https) by a redirect.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE));
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // Every encoding this libcurl can decode; the write callback sees decoded
    // bytes, so the size cap holds against a compressed bomb too.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");

    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limitsInUse.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(limitsInUse.totalTimeout.count()));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limitsInUse.lowSpeedBytesPerSecond);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(limitsInUse.lowSpeedTime.count()));
    // Refuses up front when the server announces a length over the cap; a
    // chunked or compressed body is counted in onBody instead.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limitsInUse.maxBodyBytes));

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlPageSource::onBody);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlPageSource::onHeader);
}

std::size_t CurlPageSource::onHeader(char *data, std::size_t size, std::size_t count, void *state)
{
    auto *t = static_cast<Transfer *>(state);
    const std::size_t length = size * count;
    if (startsWithNoCase(data, length, "HTTP/")) {
        t->startResponse();
    } else if (startsWithNoCase(data, length, "etag:")) {
        t->validators.etag = headerValue(data, length, 5);
    } else if (startsWithNoCase(data, length, "last-modified:")) {
        t->validators.lastModified = headerValue(data, length, 14);
    } else if (startsWithNoCase(data, length, "content-length:") && statusAcceptable(t->easy)) {
        // A sane announced length sizes the buffer once; a lying one only
        // costs a reallocation, the cap is enforced as the bytes arrive.
        curl_off_t announced = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced <= 0) {
            bool ok = false;
            announced = QByteArray(data + 15, qsizetype(length - 15)).trimmed().toLongLong(&ok);
            if (!ok)
                announced = -1;
        }
        if (announced > 0 && announced <= t->cap)
            t->body.reserve(qsizetype(announced));
    }
    return length;
}

std::size_t CurlPageSource::onBody(char *data, std::size_t size, std::size_t count, void *state)
{
    auto *t = static_cast<Transfer *>(state);
    const std::size_t length = size * count;
    if (!t->checkedStatus) {
        t->checkedStatus = true;
        // An error page is never the page, however much it looks like one;
        // stop before downloading it.
        if (!statusAcceptable(t->easy)) {
            t->badStatus = true;
            return 0;
        }
    }
    if (std::int64_t(t->body.size()) + std::int64_t(length) > t->cap) {
        t->tooLarge = true;
        return 0;   // anything but `length` aborts the transfer
    }
    const qsizetype needed = t->body.size() + qsizetype(length);
    if (needed > t->body.capacity()) {
        // Grow geometrically, but never past the cap: the buffer of a page
        // at the limit is the limit, not the next power of two above it.
        t->body.reserve(qsizetype(std::min<std::int64_t>(t->cap, std::max<std::int64_t>(needed, 2 * std::int64_t(t->body.capacity())))));
    }
    t->body.append(data, qsizetype(length));
    return length;
}

DownloadFailure CurlPageSource::classify(int curlCode)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return DownloadFailure::None;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_FILE_COULDNT_READ_FILE:
        return DownloadFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return DownloadFailure::TimedOut;
    case CURLE_FILESIZE_EXCEEDED:
        return DownloadFailure::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
        return DownloadFailure::TooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return DownloadFailure::RefusedScheme;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return DownloadFailure::BrokenTransfer;
    default:
        return DownloadFailure::Other;
    }
}

QString CurlPageSource::OpenURL(const QString &address)
{
    const PageBody body = OpenBody(address);
    return body.ok ? HttpText::decodeBody(body.bytes, body.contentType) : QString();
}

PageBody CurlPageSource::OpenBody(const QString &address)
{
    return OpenBodyIfChanged(address, {});
}

PageBody CurlPageSource::OpenBodyIfChanged(const QString &address, const PageValidators &held)
{
    CURL *h = handleOf(easy);
    if (!h) {
        failure = DownloadFailure::Other;
        return {};
    }
    PageValidators asked;
    if (safeHeaderValue(held.etag))
        asked.etag = held.etag;
    if (safeHeaderValue(held.lastModified))
        asked.lastModified = held.lastModified;
    curl_slist *conditions = conditionalHeaders(asked);

    Transfer transfer{h, limitsInUse.maxBodyBytes, {}};
    const QByteArray url = address.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, conditions);

    const CURLcode rc = curl_easy_perform(h);

    // The handle outlives this call; leave it pointing at nothing of ours.
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(conditions);

    // A 304 is an answer only to a question asked; unasked, it is no page.
    const bool notModified = rc == CURLE_OK && conditions && !isFileScheme(h) && responseCode(h) == 304;
    if (transfer.tooLarge)
        failure = DownloadFailure::TooLarge;
    else if (!notModified && (transfer.badStatus || (rc == CURLE_OK && !statusAcceptable(h))))
        failure = DownloadFailure::HttpStatus;
    else
        failure = classify(rc);
    if (failure != DownloadFailure::None) {
        PageBody failed;
        failed.serverUnreachable = failure == DownloadFailure::CannotConnect || failure == DownloadFailure::TimedOut;
        return failed;
    }

    PageBody body;
    body.ok = true;
    body.notModified = notModified;
    body.validators = notModified ? asked : transfer.validators;
    if (!notModified) {
        const char *contentType = nullptr;
        curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
        body.bytes = std::move(transfer.body);
        body.contentType = contentType ? QByteArray(contentType) : QByteArray();
    }
    return body;
}
