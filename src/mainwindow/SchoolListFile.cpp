#include "mainwindow/SchoolListFile.h"

#include "platform/HttpText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// QSaveFile and QFile leave a failing sync unnoticed; a disk that fills up
// only then must not count as saved.
bool synced([[maybe_unused]] QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

// One line's text: in the system encoding when the line is valid there,
// otherwise byte for byte as Windows-1252 (answering true).
bool decodeLine(QByteArrayView line, bool firstInFile, QString &text)
{
    // Only the file's own start may carry a byte-order mark to drop; further
    // on one is a character like any other.
    QStringDecoder decode(QStringConverter::System,
                          firstInFile ? QStringConverter::Flag::Stateless
                                      : QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    text = decode(line);
    if (!decode.hasError())
        return false;
    text = HttpText::decodeWindows1252(line);
    return true;
}

} // namespace

SchoolListFile::SchoolListFile(QString path) : filePath(std::move(path)) {}

std::optional<QStringList> SchoolListFile::load()
{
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
    return content.entries;
}

bool SchoolListFile::save(const QStringList &entries)
{
    const QByteArray bytes = serialise(entries, eightBitLines);
    switch (replace(bytes)) {
    case Replaced::Yes:
        inPlace = false;
        return true;
    case Replaced::NoNewFile:
        // Only when the new file could not even be made: a write that failed
        // (a full disk) would fail in place too, and ruin the old list.
        if (!rewriteInPlace(bytes))
            return false;
        inPlace = true;
        return true;
    case Replaced::Failed:
        break;
    }
    return false;
}

// The new list is written beside the old one and renamed over it, so a
// failed or interrupted save leaves the old list whole.
SchoolListFile::Replaced SchoolListFile::replace(const QByteArray &bytes)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return Replaced::NoNewFile;
    if (file.write(bytes) != bytes.size() || !file.flush() || !synced(file)) {
        file.cancelWriting();   // the temporary file goes with `file`
        return Replaced::Failed;
    }
    return file.commit() ? Replaced::Yes : Replaced::Failed;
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
    // CR and LF are the same bytes in every 8-bit encoding the list may be
    // in, so the lines are cut before they are decoded.
    Content content;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        if (i > start) {
            const QByteArrayView line = QByteArrayView(bytes).sliced(start, i - start);
            QString text;
            if (decodeLine(line, start == 0, text))
                content.eightBitLines.insert(text, line.toByteArray());
            if (!text.isEmpty())   // a line that was only a byte-order mark
                content.entries.append(text);
        }
        if (i + 1 < size && bytes[i] == '\r' && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return content;
}

QByteArray SchoolListFile::serialise(const QStringList &entries, const QHash<QString, QByteArray> &eightBitLines)
{
    QStringEncoder encode(QStringConverter::System);
    QByteArray bytes;
    for (const QString &entry : entries) {
        const auto kept = eightBitLines.constFind(entry);
        bytes += kept != eightBitLines.cend() ? *kept : QByteArray(encode(entry));
        bytes += "\r\n";
    }
    bytes += "\r\n";
    return bytes;
}
