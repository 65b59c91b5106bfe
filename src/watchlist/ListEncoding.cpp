/*
 * Recognises a byte-order mark at the start of a list and answers what reading and writing in that
 * encoding need. One table serves both ways, so the mark that of() finds is the one markBytes()
 * gives back. Without a mark, markBytes() is empty and converter() names the system's encoding.
 */
#include "ListEncoding.h"

#include <array>

namespace {

struct KnownMark {
    ListEncoding::Mark mark;
    QByteArrayView bytes;
};

// UTF-8's first: no UTF-16 mark is a prefix of it, nor it of one.
constexpr std::array<KnownMark, 3> Marks{{
    {ListEncoding::Mark::Utf8, QByteArrayView("\xef\xbb\xbf", 3)},
    {ListEncoding::Mark::Utf16LE, QByteArrayView("\xff\xfe", 2)},
    {ListEncoding::Mark::Utf16BE, QByteArrayView("\xfe\xff", 2)},
}};

} // namespace

ListEncoding ListEncoding::of(QByteArrayView bytes)
{
    for (const KnownMark &known : Marks) {
        if (bytes.startsWith(known.bytes))
            return ListEncoding(known.mark);
    }
    return {};
}

QByteArray ListEncoding::markBytes() const
{
    for (const KnownMark &known : Marks) {
        if (known.mark == kind)
            return known.bytes.toByteArray();
    }
    return {};
}

QStringConverter::Encoding ListEncoding::converter() const
{
    switch (kind) {
    case Mark::Utf8:
        return QStringConverter::Utf8;
    case Mark::Utf16LE:
        return QStringConverter::Utf16LE;
    case Mark::Utf16BE:
        return QStringConverter::Utf16BE;
    case Mark::None:
        break;
    }
    return QStringConverter::System;
}

char16_t ListEncoding::unitAt(QByteArrayView bytes, qsizetype at) const
{
    // Goes through unsigned char because a signed char would widen 0xff to 0xffff.
    const auto byte = [&](qsizetype i) { return char16_t(static_cast<unsigned char>(bytes[i])); };
    switch (kind) {
    case Mark::Utf16LE:
        // Bytes 0x0d 0x00 give 0x000d, a CR. The caller must make sure that at + 1 is still inside
        // the bytes.
        return char16_t(byte(at) | byte(at + 1) << 8);
    case Mark::Utf16BE:
        return char16_t(byte(at) << 8 | byte(at + 1));
    case Mark::None:
    case Mark::Utf8:
        break;
    }
    return byte(at);
}
