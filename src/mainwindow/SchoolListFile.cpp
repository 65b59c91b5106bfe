#include "mainwindow/SchoolListFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
    return parse(bytes);
}

bool SchoolListFile::save(const QStringList &entries)
{
    // The new list is written beside the old one and renamed over it, so a
    // failed or interrupted save leaves the old list whole.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialise(entries);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();   // the temporary file goes with `file`
        return false;
    }
#ifdef Q_OS_UNIX
    // QSaveFile ignores a failing sync; a disk that fills up only then must
    // not have the old list replaced by one that never reached it.
    if (::fsync(file.handle()) != 0) {
        file.cancelWriting();   // the temporary file goes with `file`
        return false;
    }
#endif
    return file.commit();
}

QStringList SchoolListFile::parse(const QByteArray &bytes)
{
    QStringDecoder decode(QStringConverter::System);
    const QString text = decode(bytes);

    QStringList entries;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && text[i] != u'\r' && text[i] != u'\n')
            continue;
        if (i > start)
            entries.append(text.sliced(start, i - start));
        if (i + 1 < size && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return entries;
}

QByteArray SchoolListFile::serialise(const QStringList &entries)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
    QStringEncoder encode(QStringConverter::System);
    return encode(text);
}
