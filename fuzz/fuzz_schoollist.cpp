// The watch-list file reader under arbitrary bytes, with the properties every
// reading must have: no entry is empty or holds a line break, and writing the
// entries out and reading them again gives the same entries, so a list the
// program loaded survives its next save unchanged, in the encoding it was
// read in. A line that is not text in that encoding is written back as the
// bytes it was read from.

#include "SchoolListFile.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const SchoolListFile::Content content = SchoolListFile::read(bytes);
    const QStringList &entries = content.entries;
    for (const QString &entry : entries) {
        if (entry.isEmpty() || entry.contains(u'\r') || entry.contains(u'\n'))
            std::abort();
    }
    for (auto line = content.eightBitLines.cbegin(); line != content.eightBitLines.cend(); ++line) {
        if (!entries.contains(line.key()) || !bytes.contains(line.value()))
            std::abort();
    }

    const QByteArray written = SchoolListFile::serialise(entries, content.eightBitLines, content.encoding);
    if (content.encoding.unitSize() == 1
        && !written.endsWith(entries.isEmpty() ? QByteArray("\r\n") : QByteArray("\r\n\r\n")))
        std::abort();
    for (const QByteArray &line : content.eightBitLines) {
        if (!written.contains(line + "\r\n"))
            std::abort();
    }
    const SchoolListFile::Content again = SchoolListFile::read(written);
    if (again.entries != entries || again.eightBitLines != content.eightBitLines || again.encoding != content.encoding)
        std::abort();
    if (SchoolListFile::serialise(again.entries, again.eightBitLines, again.encoding) != written)
        std::abort();
    return 0;
}
