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
    const PageBody body = source.OpenBody(pageAddress);
    if (!body.ok)
        return;
    if (const auto status = readings.read(body.bytes, body.contentType).find(name))
        tables.addCurrent(*status);
}
