#include "PageReadingCache.h"

const PageReading &PageReadingCache::read(const QByteArray &body, const QByteArray &contentType)
{
    // Sizes first, then one memcmp: far cheaper than reading the page again.
    if (held && body == lastBody && contentType == lastContentType)
        return last;
    // Drop the old reading before making the new one, so two are never held.
    last = PageReading();
    lastBody = body;
    lastContentType = contentType;
    last = PageReading::fromBody(body, contentType);
    held = true;
    ++readCount;
    return last;
}

bool PageReadingCache::release()
{
    const bool had = held;
    last = PageReading();
    lastBody = QByteArray();
    lastContentType = QByteArray();
    held = false;
    return had;
}
