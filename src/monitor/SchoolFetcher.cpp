#include "monitor/SchoolFetcher.h"

#include "monitor/StatusTables.h"
#include "platform/PageSource.h"

SchoolFetcher::SchoolFetcher(StatusTables &tables, PageSource &source, QString address)
    : tables(tables), source(source), pageAddress(std::move(address))
{
}

void SchoolFetcher::fetchSchool(const QString &name)
{
    tables.removeCurrent(name);
    const QString page = source.OpenURL(pageAddress);
    if (const auto status = reader.Read(page, name))
        tables.addCurrent(*status);
}
