#include "BodyInflater.h"

#include <zlib.h>

#include <algorithm>

struct BodyInflater::Stream {
    z_stream z{};
    bool open = false;

    bool start(int windowBits)
    {
        close();
        z = z_stream{};
        open = inflateInit2(&z, windowBits) == Z_OK;
        return open;
    }
    void close()
    {
        if (open)
            inflateEnd(&z);
        open = false;
    }
    ~Stream() { close(); }
};

namespace {

constexpr int GzipWindow = 15 + 16;
// A "deflate" body should be zlib-wrapped; 15 + 32 also takes a gzip one.
constexpr int DeflateWindow = 15 + 32;
constexpr int RawDeflateWindow = -15;

// Appends unless that takes `out` past `cap`. The buffer grows geometrically,
// but never past the cap: the buffer of a page at the limit is the limit, not
// the next power of two above it.
bool appendWithin(QByteArray &out, QByteArrayView data, qint64 cap)
{
    const qint64 needed = qint64(out.size()) + data.size();
    if (needed > cap)
        return false;
    if (needed > out.capacity())
        out.reserve(qsizetype(std::min<qint64>(cap, std::max<qint64>(needed, 2 * qint64(out.capacity())))));
    out.append(data);
    return true;
}

} // namespace

BodyInflater::Encoding BodyInflater::encodingOf(const QByteArray &contentEncoding)
{
    const QByteArray value = contentEncoding.trimmed().toLower();
    if (value.isEmpty() || value == "identity")
        return Encoding::Identity;
    if (value == "gzip" || value == "x-gzip")
        return Encoding::Gzip;
    if (value == "deflate")
        return Encoding::Deflate;
    return Encoding::Unknown;
}

BodyInflater::BodyInflater(Encoding encoding) : encoding(encoding), stream(std::make_unique<Stream>())
{
    if (encoding == Encoding::Gzip)
        stream->start(GzipWindow);
    else if (encoding == Encoding::Deflate)
        stream->start(DeflateWindow);
}

BodyInflater::~BodyInflater() = default;

bool BodyInflater::complete() const
{
    return encoding == Encoding::Identity || ended || !fed;
}

BodyInflater::Result BodyInflater::feed(QByteArrayView input, QByteArray &out, qint64 cap)
{
    switch (encoding) {
    case Encoding::Identity:
        return appendWithin(out, input, cap) ? Result::Ok : Result::TooLarge;
    case Encoding::Unknown:
        return Result::Broken;
    case Encoding::Gzip:
    case Encoding::Deflate:
        break;
    }
    if (input.isEmpty())
        return Result::Ok;
    fed = true;
    if (!stream->open)
        return Result::Broken;
    const Result result = inflateInto(input, out, cap);
    // Some servers send "deflate" without the zlib wrapping; browsers take it.
    if (result == Result::Broken && encoding == Encoding::Deflate && !produced && restartRaw())
        return inflateInto(input, out, cap);
    return result;
}

bool BodyInflater::restartRaw()
{
    encoding = Encoding::Gzip;   // no second fallback
    return stream->start(RawDeflateWindow);
}

BodyInflater::Result BodyInflater::inflateInto(QByteArrayView input, QByteArray &out, qint64 cap)
{
    if (ended)
        return Result::Ok;   // what follows the end of the stream is not the page
    z_stream &z = stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    z.avail_in = uInt(input.size());
    char chunk[16 * 1024];
    while (z.avail_in > 0 || z.avail_out == 0) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return Result::Broken;
        const qsizetype made = qsizetype(sizeof chunk - z.avail_out);
        if (!appendWithin(out, QByteArrayView(chunk, made), cap))
            return Result::TooLarge;
        produced = produced || made > 0;
        if (rc == Z_STREAM_END) {
            ended = true;
            return Result::Ok;
        }
        if (rc == Z_BUF_ERROR || made == 0)
            break;   // needs more input
    }
    return Result::Ok;
}
