#include "monitor/SchoolFetcher.h"

#include "monitor/StatusTables.h"
#include "platform/PageSource.h"

SchoolFetcher::SchoolFetcher(StatusTables &tables, PageSource &source, QString address)
    : tables(tables), source(source), pageAddress(std::move(address))
{
}

void SchoolFetcher::FetchSchool(const QString &name)
{
    tables.RemoveCurrent(name);
    const QString page = source.OpenURL(pageAddress);
    if (const auto status = reader.Read(page, name))
        tables.AddCurrent(*status);
}
