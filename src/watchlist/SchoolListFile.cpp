#include "SchoolListFile.h"

#include "Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// QFile leaves a failing sync unnoticed; a disk that fills up
// only then must not count as saved.
bool synced([[maybe_unused]] QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

// Whether the list is there but marked so that this program may not write
// it: its read-only attribute on Windows, its mode for the user the program
// runs as elsewhere. Asked first, so that such a list is neither taken for
// one in a folder that refuses new files nor rewritten in place by a user
// whose rights let the write through the mark.
bool markedReadOnly(const QString &path)
{
#ifdef Q_OS_UNIX
    // The effective user's rights, which QFileInfo does not ask for.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EROFS;
#else
    const QFileInfo info(path);
    return info.isFile() && !info.isWritable();
#endif
}

// One line's text: in the file's encoding when the line is valid there,
// otherwise byte for byte as Windows-1252 (answering true). Only 8-bit lines
// can be invalid: UTF-16 is read unit for unit, lone surrogates included.
bool decodeLine(QByteArrayView line, ListEncoding encoding, QString &text)
{
    // The file's own mark is gone already; any further one is a character
    // like any other.
    QStringDecoder decode(encoding.converter(),
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    text = decode(line);
    if (!decode.hasError())
        return false;
    text = Windows1252::decode(line);
    return true;
}

} // namespace

SchoolListFile::SchoolListFile(QString path, FileReplacement replacement)
    : filePath(std::move(path)), replacement(replacement)
{
}

std::optional<QStringList> SchoolListFile::load()
{
    if (markedReadOnly(filePath))
        return std::nullopt;
    // Opening for appending creates a missing file and proves the list can
    // be saved later: a list that could be read but never written back is
    // refused at the start rather than losing every edit.
    {
        QFile probe(filePath);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return std::nullopt;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    Content content = read(bytes);
    eightBitLines = std::move(content.eightBitLines);
    encoding = content.encoding;
    return content.entries;
}

bool SchoolListFile::save(const QStringList &entries)
{
    readOnly = markedReadOnly(filePath);
    if (readOnly)
        return false;
    const QByteArray bytes = serialise(entries, eightBitLines, encoding);
    switch (replacement.replace(filePath, bytes)) {
    case FileReplacement::Result::Replaced:
        inPlace = false;
        return true;
    case FileReplacement::Result::NoNewFile:
        // Only when the new file could not even be made: a write that failed
        // (a full disk) would fail in place too, and ruin the old list.
        if (!rewriteInPlace(bytes))
            return false;
        inPlace = true;
        return true;
    case FileReplacement::Result::Failed:
        break;
    }
    return false;
}

// Only for a list that exists and opens for writing without being cut short
// first: anything else fails here before the old list is touched. The new
// bytes go over the old ones and the rest is cut off after them.
bool SchoolListFile::rewriteInPlace(const QByteArray &bytes)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    return file.write(bytes) == bytes.size() && file.flush() && file.resize(bytes.size()) && synced(file);
}

SchoolListFile::Content SchoolListFile::read(const QByteArray &bytes)
{
    Content content;
    content.encoding = ListEncoding::of(bytes);
    const qsizetype unit = content.encoding.unitSize();
    QByteArrayView body = QByteArrayView(bytes).sliced(content.encoding.markBytes().size());
    // A byte left over after the last whole UTF-16 unit is no character.
    body.chop(body.size() % unit);

    // CR and LF are code units of their own in every encoding the list may
    // be in, so the lines are cut before they are decoded.
    qsizetype start = 0;
    const qsizetype size = body.size();
    const auto unitAt = [&](qsizetype at) { return at < size ? content.encoding.unitAt(body, at) : u'\0'; };
    for (qsizetype i = 0; i <= size; i += unit) {
        const char16_t here = unitAt(i);
        if (i < size && here != u'\r' && here != u'\n')
            continue;
        if (i > start) {
            const QByteArrayView line = body.sliced(start, i - start);
            QString text;
            if (decodeLine(line, content.encoding, text))
                content.eightBitLines.insert(text, line.toByteArray());
            // Windows' own decoder makes nothing of a line of NUL bytes.
            if (!text.isEmpty())
                content.entries.append(text);
        }
        if (here == u'\r' && unitAt(i + unit) == u'\n')
            i += unit;
        start = i + unit;
    }
    return content;
}

QByteArray SchoolListFile::serialise(const QStringList &entries, const QHash<QString, QByteArray> &eightBitLines,
                                     ListEncoding encoding)
{
    QStringEncoder encode(encoding.converter());
    const QByteArray lineEnd = encode(u"\r\n");
    QByteArray bytes;
    for (const QString &entry : entries) {
        const auto kept = eightBitLines.constFind(entry);
        bytes += kept != eightBitLines.cend() ? *kept : QByteArray(encode(entry));
        bytes += lineEnd;
    }
    bytes += lineEnd;
    // A list without a mark whose first entry starts with the bytes of one
    // (an 8-bit "ÿþ", a typed U+FEFF) would be read back in another encoding:
    // an empty line first keeps it a list without a mark.
    if (encoding.markBytes().isEmpty() && ListEncoding::startsWithMark(bytes))
        bytes.prepend(lineEnd);
    return encoding.markBytes() + bytes;
}
