#pragma once

#include <QString>

// A blocking download of one address, returning the whole body as text.
// Any failure (no connection, time-out, HTTP error status, a body too large)
// gives the empty text: callers treat that exactly like a page that does not
// list the school.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual QString OpenURL(const QString &address) = 0;
};
