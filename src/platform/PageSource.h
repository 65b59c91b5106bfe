#pragma once

#include <QByteArray>
#include <QString>

// A downloaded body as it came, with the Content-Type it came with (empty
// when there was none, as for a file: address).
struct PageBody {
    bool ok = false;   // false on any failure; the bytes are empty then
    QByteArray bytes;
    QByteArray contentType;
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
        return {!text.isEmpty(), text.toUtf8(), QByteArrayLiteral("text/html; charset=utf-8")};
    }
};
