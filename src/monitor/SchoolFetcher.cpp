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
    const PageBody body = source.OpenBody(pageAddress);
    if (!body.ok)
        return;
    if (const auto status = readings.read(body.bytes, body.contentType).find(name))
        tables.AddCurrent(*status);
}
