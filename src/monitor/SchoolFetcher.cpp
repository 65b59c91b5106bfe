#include "monitor/SchoolFetcher.h"

#include "monitor/PageReading.h"
#include "monitor/StatusTables.h"

SchoolFetcher::SchoolFetcher(StatusTables &tables, PageSource &source, QString address)
    : tables(tables), source(source), pageAddress(std::move(address))
{
}

void SchoolFetcher::beginCheck()
{
    failedNames.clear();
    serverDead = false;
}

void SchoolFetcher::fetchSchool(const QString &name)
{
    tables.removeCurrent(name);
    const PageReading *reading = download();
    noteOutcome(name, reading == nullptr);
    if (!reading)
        return;
    if (const auto status = reading->find(name))
        tables.addCurrent(*status);
}

const PageReading *SchoolFetcher::download()
{
    if (serverDead)
        return nullptr;
    // Validators only go with a reading to fall back on: a 304 stands for it.
    const PageReading *held = readings.lastReading();
    const PageBody body = held && !validators.isEmpty() ? source.OpenBodyIfChanged(pageAddress, validators)
                                                         : source.OpenBody(pageAddress);
    if (!body.ok) {
        serverDead = body.serverUnreachable;
        return nullptr;
    }
    if (body.notModified)
        return held;   // null (a failure) when there is no page it could mean
    validators = body.validators;
    return &readings.read(body.bytes, body.contentType);
}

// The failed download removed the record of every name equal to this one in
// letter case; a good one decides for all of them again.
void SchoolFetcher::noteOutcome(const QString &name, bool failed)
{
    failedNames.removeIf([&](const QString &n) { return QString::compare(n, name, Qt::CaseInsensitive) == 0; });
    if (failed)
        failedNames.append(name);
}

bool SchoolFetcher::downloadFailed(const QString &name) const
{
    return failedNames.contains(name, Qt::CaseInsensitive);
}

bool SchoolFetcher::releaseBuffer()
{
    if (!validators.isEmpty() && readings.lastReading())
        return false;
    validators = {};
    return readings.release();
}
