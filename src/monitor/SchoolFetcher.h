#pragma once

#include "monitor/PageReader.h"

#include <QString>

class PageSource;
class StatusTables;

// Refreshes one watched school's posted entry: drops the old record, downloads
// the page and records the entry if the page lists the school. Any failure on
// the way leaves the school without a record.
class SchoolFetcher {
public:
    SchoolFetcher(StatusTables &tables, PageSource &source, QString address);

    // The old record is looked up ignoring letter case, so a record made for
    // another watch-list entry differing only in case is dropped too; the page
    // itself is searched case-sensitively.
    void fetchSchool(const QString &name);

    const QString &address() const { return pageAddress; }

    // The check is over: frees the page-sized reading buffer, which is worth
    // keeping only between the schools of one check. True when there was one.
    bool releaseBuffer() { return reader.ReleaseBuffer(); }

private:
    StatusTables &tables;
    PageSource &source;
    QString pageAddress;
    PageReader reader;
};
