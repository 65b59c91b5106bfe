#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Turns a downloaded body into text. The page is plain markup whose school
// lines are compared exactly, so the only goal is to get the characters right:
//
//   1. a charset named in the Content-Type header wins, when it is a name the
//      text codecs know (unknown names fall through to the next rule);
//   2. otherwise the body is UTF-8 when it is valid UTF-8;
//   3. otherwise it is Windows-1252 (text/Windows1252.h), the usual encoding
//      of older pages.
//
// As browsers do, the labels ISO-8859-1 and US-ASCII are read as Windows-1252:
// pages that say Latin-1 routinely use the curly quotes and dashes that only
// Windows-1252 has at 0x80-0x9F, where Latin-1 has invisible control codes.
//
// NUL bytes never end the text: every decoder here maps a 0x00 byte to U+0000
// and goes on, so the text has one character per byte of plain ASCII.
namespace HttpText {

// The charset parameter of a Content-Type value, unquoted; empty when absent.
QByteArray charsetOf(QByteArrayView contentType);

// RFC 3629 UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes);

// What rule 1 makes of the Content-Type, for readers that work on the body's
// bytes: Windows1252 for the labels read as Windows-1252, Utf8 for the names
// of UTF-8, Other for any other charset the codecs know, None when there is
// no charset or the codecs do not know it.
enum class DeclaredCharset { None, Windows1252, Utf8, Other };
DeclaredCharset declaredCharset(QByteArrayView contentType);

// The rules above; contentType may be empty (no header, or a file: address).
QString decodeBody(QByteArrayView body, QByteArrayView contentType);

} // namespace HttpText
