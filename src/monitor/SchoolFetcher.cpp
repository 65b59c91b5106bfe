#include "SchoolFetcher.h"

#include "PageReading.h"
#include "StatusTables.h"

#include <utility>

SchoolFetcher::SchoolFetcher(StatusTables &tables, PageSource &source, QString address)
    : tables(tables), source(source), pageAddress(std::move(address))
{
}

void SchoolFetcher::beginCheck()
{
    failedNames.clear();
    serverDead = false;
    tally = {};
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
    using Trouble = CheckDownloads::Trouble;
    if (serverDead)
        return failure(deadTrouble);
    // Validators only go with a reading to fall back on: a 304 stands for it.
    const PageReading *held = readings.lastReading();
    PageBody body = source.download(pageAddress, held ? validators : PageValidators());
    if (!body.ok) {
        serverDead = body.serverUnreachable;
        deadTrouble = body.proxyRefused ? Trouble::ProxyRefused : Trouble::NoAnswer;
        return failure(deadTrouble);
    }
    if (body.notModified)   // only asked for with the validators of a closings page
        return held ? held : failure(Trouble::NoAnswer);
    validators = body.validators;
    const PageReading &reading = readings.read(std::move(body.bytes), body.contentType);
    if (!reading.hasAnchor()) {
        // Its validators are not the page's: a 304 to them would stand for this.
        validators = {};
        return failure(Trouble::NotThePage);
    }
    return &reading;
}

const PageReading *SchoolFetcher::failure(CheckDownloads::Trouble why)
{
    tally.lastTrouble = why;
    return nullptr;
}

// The failed download removed the record of every name equal to this one in
// letter case; a good one decides for all of them again.
void SchoolFetcher::noteOutcome(const QString &name, bool failed)
{
    ++tally.made;
    if (failed)
        ++tally.failed;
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
