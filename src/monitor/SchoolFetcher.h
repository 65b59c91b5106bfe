#pragma once

#include "monitor/PageReadingCache.h"

#include <QString>

class PageSource;
class StatusTables;

// Refreshes one watched school's posted entry: drops the old record, downloads
// the page and records the entry if the page lists the school. Any failure on
// the way leaves the school without a record. A body identical to the one
// read last is not read again.
class SchoolFetcher {
public:
    SchoolFetcher(StatusTables &tables, PageSource &source, QString address);

    // The old record is looked up ignoring letter case, so a record made for
    // another watch-list entry differing only in case is dropped too; the page
    // itself is searched case-sensitively.
    void fetchSchool(const QString &name);

    const QString &address() const { return pageAddress; }

    // The check is over: frees the last reading of the page (and the body it
    // came from), which is worth keeping only between the schools of one
    // check. True when there was one.
    bool releaseBuffer() { return readings.release(); }

    // How many downloaded bodies were read rather than recognised as the one
    // read last.
    int pageReadings() const { return readings.readings(); }

private:
    StatusTables &tables;
    PageSource &source;
    QString pageAddress;
    PageReadingCache readings;
};
