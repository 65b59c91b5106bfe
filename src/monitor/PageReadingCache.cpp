/*
 * Fingerprints each body before anything else, since reading it can use up the bytes, and answers
 * a repeat of the last one from the stored reading.
 */
#include "PageReadingCache.h"

#include <QHashFunctions>
#include <QRandomGenerator>

#include <utility>

PageReadingCache::PageReadingCache()
{
    QRandomGenerator &random = *QRandomGenerator::system();
    for (size_t &seed : seeds)
        seed = size_t(random.generate64());
}

PageReadingCache::Digest PageReadingCache::digestOf(const QByteArray &body) const
{
    return {qHash(QByteArrayView(body), seeds[0]), qHash(QByteArrayView(body), seeds[1])};
}

const PageReading &PageReadingCache::read(QByteArray body, const QByteArray &contentType)
{
    const Digest digest = digestOf(body);
    if (held && body.size() == lastSize && digest == lastDigest && contentType == lastContentType)
        return last;
    // Drop the old reading before making the new one, so two are never held.
    last = PageReading();
    // Taken before the move below, which may empty body.
    lastSize = body.size();
    lastDigest = digest;
    lastContentType = contentType;
    last = PageReading::fromBody(std::move(body), contentType);
    held = true;
    ++readCount;
    return last;
}

bool PageReadingCache::release()
{
    const bool had = held;
    last = PageReading();
    lastContentType = QByteArray();
    // Size and digest stay set, so for a body without Content-Type only this flag prevents a match
    // with the emptied reading.
    held = false;
    return had;
}
