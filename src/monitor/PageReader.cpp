/*
 * Passes the work to PageReading's static text functions; Read fills the member buffer that
 * ReleaseBuffer drops, and the other methods are static and leave it alone.
 */
#include "PageReader.h"

std::optional<SchoolStatus> PageReader::Read(QStringView page, QStringView name)
{
    PageReading::cleanText(page, cleaned);
    return PageReading::findInCleanText(cleaned, name);
}

QString PageReader::Clean(QStringView page)
{
    QString out;
    PageReading::cleanText(page, out);
    return out;
}

std::optional<SchoolStatus> PageReader::FindSchool(QStringView cleaned, QStringView name)
{
    return PageReading::findInCleanText(cleaned, name);
}

QString PageReader::CollapseDoubleSpaces(QStringView line)
{
    return PageReading::collapseDoubleSpaces(line);
}

bool PageReader::ReleaseBuffer()
{
    const bool held = cleaned.capacity() > 0;
    // Truncating instead would keep the allocation.
    cleaned = QString();
    return held;
}
