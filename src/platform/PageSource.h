#pragma once

#include <QByteArray>
#include <QString>

// What the caller already holds of a page, so the server can answer "not
// modified" instead of sending it again. Empty fields are not sent.
struct PageValidators {
    QByteArray etag;           // sent as If-None-Match
    QByteArray lastModified;   // sent as If-Modified-Since

    bool isEmpty() const { return etag.isEmpty() && lastModified.isEmpty(); }
};

// A downloaded body as it came, with the Content-Type it came with (empty
// when there was none, as for a file: address).
struct PageBody {
    bool ok = false;   // false on any failure; the bytes are empty then
    QByteArray bytes;
    QByteArray contentType;
    // A failure that says the server is not there at all (no connection, the
    // connection time-out, a server that accepts and then stalls, a proxy
    // that refuses), as opposed to one that it answered badly.
    bool serverUnreachable = false;
    // The failure was the proxy's: it could not be reached, or refused to
    // fetch the page for us.
    bool proxyRefused = false;
    // The server answered 304 to the validators sent: the page is the one the
    // caller holds. ok is true, the bytes are empty.
    bool notModified = false;
    // The validators of this answer, for asking about the page next time.
    PageValidators validators = {};
};

// A blocking download of one address. Any failure (no connection, time-out,
// HTTP error status, a body too large) gives a body that is not ok: callers
// treat that as "no information", never as a page without the school.
class PageSource {
public:
    virtual ~PageSource() = default;

    // The body as the server sent it (after gzip/deflate; see HttpText for
    // turning it into text). With validators held, the server is asked to
    // answer 304 when the page still has them.
    virtual PageBody download(const QString &address, const PageValidators &held = {}) = 0;
};
