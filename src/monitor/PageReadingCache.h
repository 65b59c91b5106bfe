#pragma once

#include "PageReading.h"

#include <QByteArray>

// The last reading of the closings page. Every school of a check downloads
// the page; a body byte-identical to the one read last (the same bytes with
// the same Content-Type, which decides how they become text) gets that
// reading back instead of being read again, so a check of an unchanged page
// reads it once.
//
// The body read last is kept to compare with, shared with whoever handed it
// in rather than copied; it must own its bytes (not QByteArray::fromRawData).
class PageReadingCache {
public:
    // The reading of `body`; valid until the next call or release().
    const PageReading &read(const QByteArray &body, const QByteArray &contentType);

    // The reading made last, until release(); null when there is none.
    const PageReading *lastReading() const { return held ? &last : nullptr; }

    // Forgets the reading and the body it came from. True when there was one.
    bool release();

    // How many bodies have been read rather than recognised.
    int readings() const { return readCount; }

private:
    QByteArray lastBody;
    QByteArray lastContentType;
    PageReading last;
    bool held = false;
    int readCount = 0;
};
