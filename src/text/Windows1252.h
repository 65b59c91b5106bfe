#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252 by table, independent of which codecs this Qt build carries:
// the encoding of older pages and of Schools.txt files written by hand.
namespace Windows1252 {

// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the control character with the same number.
QString decode(QByteArrayView bytes);

// The inverse of decode: false when a character has no byte.
bool encode(QStringView text, QByteArray &bytes);

} // namespace Windows1252
