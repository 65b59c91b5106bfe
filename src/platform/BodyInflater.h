#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// Decodes a body sent gzip- or deflate-encoded as it arrives, into a buffer
// that may not grow past a cap: a few kilobytes of zeros that would inflate
// to gigabytes stop at the cap, never in memory. Done here rather than by
// Qt Network, whose own guard refuses such a body with the same error as a
// corrupt one, and only once it has decoded more than it is asked to allow.
class BodyInflater {
public:
    enum class Encoding { Identity, Gzip, Deflate, Unknown };
    enum class Result { Ok, TooLarge, Broken };

    // From a Content-Encoding value; empty or "identity" sends the body as is.
    static Encoding encodingOf(const QByteArray &contentEncoding);

    explicit BodyInflater(Encoding encoding);
    ~BodyInflater();
    BodyInflater(const BodyInflater &) = delete;
    BodyInflater &operator=(const BodyInflater &) = delete;

    // Appends what `input` decodes to, as long as `out` stays within `cap`.
    Result feed(QByteArrayView input, QByteArray &out, qint64 cap);
    // Whether the body ended where its encoding says it ends (an empty body
    // has nothing to end).
    bool complete() const;

private:
    struct Stream;
    Result inflateInto(QByteArrayView input, QByteArray &out, qint64 cap);
    bool restartRaw();

    Encoding encoding;
    std::unique_ptr<Stream> stream;
    bool fed = false;
    bool produced = false;
    bool ended = false;
};
