#pragma once

#include "PageReading.h"

#include <QByteArray>

#include <array>

// The last reading of the closings page. Every school of a check downloads
// the page; a body byte-identical to the one read last (the same bytes with
// the same Content-Type, which decides how they become text) gets that
// reading back instead of being read again, so a check of an unchanged page
// reads it once.
//
// The reading is made in the body's own buffer, so the body read last is not
// kept: it is recognised by its size, its Content-Type and a digest. The
// digest is qHash under two seeds drawn at random for each cache, 128 bits
// in all: a small part of a millisecond on a large page, where a
// cryptographic hash takes milliseconds at every download of a server that
// sends no validators. The server decides the page anyway, so it is no
// adversary to guard against; what is left is a chance collision of two
// bodies of the same size, about one in 2^128.
class PageReadingCache {
public:
    PageReadingCache();

    // The reading of `body`; valid until the next call or release(). Hand
    // the body over (std::move) to have it read without a copy.
    const PageReading &read(QByteArray body, const QByteArray &contentType);

    // The reading made last, until release(); null when there is none.
    const PageReading *lastReading() const { return held ? &last : nullptr; }

    // Forgets the reading and what recognises its body. True when there was one.
    bool release();

    // How many bodies have been read rather than recognised.
    int readings() const { return readCount; }

private:
    using Digest = std::array<size_t, 2>;
    Digest digestOf(const QByteArray &body) const;

    Digest seeds;
    Digest lastDigest = {};
    qsizetype lastSize = 0;
    QByteArray lastContentType;
    PageReading last;
    bool held = false;
    int readCount = 0;
};
