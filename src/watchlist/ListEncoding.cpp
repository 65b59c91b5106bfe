#include "ListEncoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

struct KnownMark {
    ListEncoding::Kind kind;
    QByteArrayView bytes;
};

// UTF-8's first: no UTF-16 mark is a prefix of it, nor it of one.
constexpr std::array<KnownMark, 3> Marks{{
    {ListEncoding::Kind::Utf8WithMark, QByteArrayView("\xef\xbb\xbf", 3)},
    {ListEncoding::Kind::Utf16LE, QByteArrayView("\xff\xfe", 2)},
    {ListEncoding::Kind::Utf16BE, QByteArrayView("\xfe\xff", 2)},
}};

bool holdsEightBitBytes(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
}

bool validUtf8(QByteArrayView bytes)
{
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = decode(bytes);
    return !decode.hasError();
}

} // namespace

ListEncoding ListEncoding::of(QByteArrayView bytes)
{
    for (const KnownMark &known : Marks) {
        if (bytes.startsWith(known.bytes))
            return ListEncoding(known.kind);
    }
    // ASCII alone reads the same either way, and stays in the system's
    // encoding, so that a first non-ASCII entry typed into it is written as
    // the system writes text.
    if (holdsEightBitBytes(bytes) && validUtf8(bytes))
        return ListEncoding(Kind::Utf8);
    return {};
}

bool ListEncoding::startsWithMark(QByteArrayView bytes)
{
    return std::any_of(Marks.begin(), Marks.end(), [&](const KnownMark &known) { return bytes.startsWith(known.bytes); });
}

QByteArray ListEncoding::markBytes() const
{
    for (const KnownMark &known : Marks) {
        if (known.kind == which)
            return known.bytes.toByteArray();
    }
    return {};
}

QStringConverter::Encoding ListEncoding::converter() const
{
    switch (which) {
    case Kind::Utf8:
    case Kind::Utf8WithMark:
        return QStringConverter::Utf8;
    case Kind::Utf16LE:
        return QStringConverter::Utf16LE;
    case Kind::Utf16BE:
        return QStringConverter::Utf16BE;
    case Kind::System:
        break;
    }
    return QStringConverter::System;
}

char16_t ListEncoding::unitAt(QByteArrayView bytes, qsizetype at) const
{
    const auto byte = [&](qsizetype i) { return char16_t(static_cast<unsigned char>(bytes[i])); };
    switch (which) {
    case Kind::Utf16LE:
        return char16_t(byte(at) | byte(at + 1) << 8);
    case Kind::Utf16BE:
        return char16_t(byte(at) << 8 | byte(at + 1));
    case Kind::System:
    case Kind::Utf8:
    case Kind::Utf8WithMark:
        break;
    }
    return byte(at);
}
