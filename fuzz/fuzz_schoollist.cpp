// The watch-list file reader under arbitrary bytes, with the properties every
// reading must have: no entry is empty or holds a line break, and writing the
// entries out and reading them again gives the same entries, so a list the
// program loaded survives its next save unchanged.

#include "mainwindow/SchoolListFile.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList entries = SchoolListFile::parse(bytes);
    for (const QString &entry : entries) {
        if (entry.isEmpty() || entry.contains(u'\r') || entry.contains(u'\n'))
            std::abort();
    }

    const QByteArray written = SchoolListFile::serialise(entries);
    if (!written.endsWith(entries.isEmpty() ? QByteArray("\r\n") : QByteArray("\r\n\r\n")))
        std::abort();
    if (SchoolListFile::parse(written) != entries)
        std::abort();
    if (SchoolListFile::serialise(SchoolListFile::parse(written)) != written)
        std::abort();
    return 0;
}
