/*
 * Chooses how to decode a body, first by the label in its Content-Type and, failing that, by the
 * bytes themselves. charsetOf extracts the label; declaredCharset and decodeBody both try it
 * against the Windows-1252 names before asking Qt's codecs, and must keep that same order to agree
 * with each other.
 */
#include "HttpText.h"

#include "Windows1252.h"

#include <QStringDecoder>

#include <cstring>

namespace HttpText {

namespace {

bool namesWindows1252(QByteArrayView charset)
{
    for (const char *label : {"windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",
                              "latin1", "l1", "iso_8859-1", "us-ascii", "ascii"}) {
        if (charset.compare(label, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isTokenSpace(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && isTokenSpace(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isTokenSpace(v.back()))
        v.chop(1);
    return v;
}

} // namespace

QByteArray charsetOf(QByteArrayView contentType)
{
    // type/subtype *( ";" name "=" value ), value a token or a quoted string.
    qsizetype pos = contentType.indexOf(';');
    while (pos >= 0) {
        QByteArrayView rest = contentType.sliced(pos + 1);
        const qsizetype next = rest.indexOf(';');
        QByteArrayView param = trimmed(next < 0 ? rest : rest.first(next));
        // Set before the continue below, so a skipped parameter still moves on. next counts from
        // pos + 1: in "a/b;c=d;charset=x", pos 3 and next 3 give 7, the second semicolon.
        pos = next < 0 ? -1 : pos + 1 + next;

        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || trimmed(param.first(eq)).compare("charset", Qt::CaseInsensitive) != 0)
            continue;
        QByteArrayView value = trimmed(param.sliced(eq + 1));
        // The size check keeps a lone quote from counting as both ends, which would make the
        // length negative.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.sliced(1, value.size() - 2);
        return trimmed(value).toByteArray();
    }
    return {};
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    auto continuation = [&](const unsigned char *q) { return q < end && (*q & 0xC0) == 0x80; };
    while (p < end) {
        // Markup is mostly ASCII: step over it a word at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            // A set top bit in any of the eight bytes means non-ASCII, whatever the machine's byte
            // order.
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int extra;
        // Narrowed below for four lead bytes: after E0 and F0 to refuse overlong forms, after ED
        // surrogates, after F4 values above U+10FFFF. ED A0 80 would be U+D800, and A0 exceeds the
        // 9F limit.
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // The length test comes first, so p[1] is never read past the end: a final E2 82 leaves 2
        // bytes where extra is 2, and fails.
        if (end - p <= extra || p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= extra; ++i) {
            if (!continuation(p + i))
                return false;
        }
        p += extra + 1;
    }
    return true;
}

DeclaredCharset declaredCharset(QByteArrayView contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty())
        return DeclaredCharset::None;
    if (namesWindows1252(charset))
        return DeclaredCharset::Windows1252;
    // An unknown name gives an empty optional, which never equals Utf8.
    if (QStringConverter::encodingForName(charset.constData()) == QStringConverter::Utf8)
        return DeclaredCharset::Utf8;
    return QStringDecoder(charset.constData()).isValid() ? DeclaredCharset::Other : DeclaredCharset::None;
}

QString decodeBody(QByteArrayView body, QByteArrayView contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        // Must precede Qt's decoder, which takes ISO-8859-1 literally and would turn a 0x93 curly
        // quote into a control code.
        if (namesWindows1252(charset))
            return Windows1252::decode(body);
        QStringDecoder declared(charset.constData());
        // A known label is final: bytes malformed in that charset do not lead to the fallbacks
        // below.
        if (declared.isValid())
            return declared.decode(body);
    }
    // One pass both decodes and checks: the decoder flags exactly what
    // isValidUtf8 rejects. Stateless, so a sequence cut off at the end is an
    // error too rather than something to wait for.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // The whole body is decoded again, not just the bad part: "caf" ending in a lone E9 fails as
    // UTF-8 and becomes "café" here.
    return Windows1252::decode(body);
}

} // namespace HttpText
