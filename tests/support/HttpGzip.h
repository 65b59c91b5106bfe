#pragma once

#include <QByteArray>
#include <QByteArrayView>

// gzip bodies for the loopback server (Qt's qCompress makes the zlib format,
// which is not what Content-Encoding: gzip means).
namespace HttpGzip {

QByteArray compress(QByteArrayView plain);

// A gzip stream that inflates to `inflatedSize` zero bytes, made without ever
// holding the inflated bytes: about a thousandth of the inflated size.
QByteArray zeros(qint64 inflatedSize);

} // namespace HttpGzip
