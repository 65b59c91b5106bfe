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
    // connection time-out, a server that accepts and then stalls), as opposed
    // to one that it answered badly.
    bool serverUnreachable = false;
    // The server answered 304 to the validators sent: the page is the one the
    // caller holds. ok is true, the bytes are empty.
    bool notModified = false;
    // The validators of this answer, for asking about the page next time.
    PageValidators validators = {};
};

// A blocking download of one address, returning the whole body as text.
// Any failure (no connection, time-out, HTTP error status, a body too large)
// gives the empty text: callers treat that exactly like a page that does not
// list the school.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual QString OpenURL(const QString &address) = 0;

    // The same download as bytes, for readers that turn them into text
    // themselves (see HttpText). A source that only has text hands it over
    // as UTF-8, and an empty text as a failure.
    virtual PageBody OpenBody(const QString &address)
    {
        const QString text = OpenURL(address);
        PageBody body;
        body.ok = !text.isEmpty();
        body.bytes = text.toUtf8();
        body.contentType = QByteArrayLiteral("text/html; charset=utf-8");
        return body;
    }

    // The same download, asking the server to answer 304 when the page still
    // has these validators. A source that cannot ask downloads the page.
    virtual PageBody OpenBodyIfChanged(const QString &address, const PageValidators &held)
    {
        Q_UNUSED(held);
        return OpenBody(address);
    }
};
