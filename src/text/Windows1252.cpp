/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte to one code unit. Both directions
 * share the table for 0x80 to 0x9F; the other byte values keep their number.
 */
#include "Windows1252.h"

#include <algorithm>
#include <array>

namespace Windows1252 {

namespace {

// 0x80-0x9F of Windows-1252; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the table. Byte 0x93
        // takes entry 0x13, which is 0x201C.
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
    }
    return text;
}

// On false, `bytes` has already been resized and partly overwritten, so its content is not usable.
bool encode(QStringView text, QByteArray &bytes)
{
    bytes.resize(text.size());
    char *out = bytes.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = char(u);
            continue;
        }
        // The position found gives the byte: 0x20AC is entry 0, so it becomes 0x80. Surrogates are
        // not in the table, so characters beyond 16 bits fail.
        const auto high = std::find(kHighControls.begin(), kHighControls.end(), u);
        if (high == kHighControls.end())
            return false;
        *out++ = char(0x80 + (high - kHighControls.begin()));
    }
    return true;
}

} // namespace Windows1252
