#include "HttpGzip.h"

#include <zlib.h>

#include <algorithm>
#include <functional>

namespace HttpGzip {

namespace {

// Feeds deflate from `next` (which fills a buffer and says how much) until it
// says 0, and returns the gzip stream.
QByteArray deflateAll(const std::function<qsizetype(QByteArray &)> &next)
{
    z_stream z{};
    // 15 window bits + 16 asks zlib for a gzip header and trailer.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    QByteArray in;
    char block[64 * 1024];
    int flush = Z_NO_FLUSH;
    do {
        const qsizetype n = next(in);
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef *>(in.data());
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef *>(block);
            z.avail_out = sizeof block;
            deflate(&z, flush);
            out.append(block, qsizetype(sizeof block - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

} // namespace

QByteArray compress(QByteArrayView plain)
{
    bool given = false;
    return deflateAll([&](QByteArray &in) -> qsizetype {
        if (given)
            return 0;
        given = true;
        in = plain.toByteArray();
        return in.size();
    });
}

QByteArray zeros(qint64 inflatedSize)
{
    constexpr qsizetype block = 1024 * 1024;
    qint64 left = inflatedSize;
    return deflateAll([&](QByteArray &in) -> qsizetype {
        const qsizetype n = qsizetype(std::min<qint64>(block, left));
        if (in.size() != block)
            in = QByteArray(block, '\0');
        left -= n;
        return n;
    });
}

} // namespace HttpGzip
