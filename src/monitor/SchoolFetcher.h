#pragma once

#include "CheckDownloads.h"
#include "PageReadingCache.h"
#include "PageSource.h"

#include <QString>
#include <QStringList>

#include <optional>

class PageReading;
class StatusTables;

// Refreshes one watched school's posted entry: drops the old record, downloads
// the page and records the entry if the page lists the school. Any failure on
// the way leaves the school without a record. A body identical to the one
// read last is not read again.
//
// An answer without the page's anchor line is a failed download, not a page
// that lists nobody: a network's sign-in page or a holding page must not make
// every watched school "no longer posted", and the real page's return news.
// Its reading is never a page a 304 stands for, nor a source of names.
//
// Within one check (from beginCheck() to the next) it also remembers:
//   - which schools' downloads failed, so the check can tell "the page could
//     not be had" from "the page no longer lists the school";
//   - that the server is not there at all (refused, connection time-out, a
//     stalled answer, a proxy that refuses): the check's later downloads then fail at once instead
//     of each waiting out its own time-out. The next check tries again.
// Across checks it keeps the page's validators (ETag, Last-Modified) with its
// last reading, so an unchanged page costs a 304 rather than a transfer.
class SchoolFetcher {
public:
    SchoolFetcher(StatusTables &tables, PageSource &source, QString address);

    void beginCheck();

    // The old record is looked up ignoring letter case, so a record made for
    // another watch-list entry differing only in case is dropped too; the page
    // itself is searched case-sensitively.
    void fetchSchool(const QString &name);

    // Whether the latest fetch in this check that touched `name`'s record
    // (letter case ignored, as the record's lookup does) got no page.
    bool downloadFailed(const QString &name) const;

    const QString &address() const { return pageAddress; }

    // The school names of the page read last (see PageReading::schoolNames):
    // in this check, or in an earlier one whose reading is kept for its
    // validators; nothing when no page is held.
    std::optional<QStringList> pageSchoolNames() const
    {
        const PageReading *reading = readings.lastReading();
        return reading && reading->hasAnchor() ? std::optional<QStringList>(reading->schoolNames())
                                               : std::nullopt;
    }

    // How this check's downloads have gone so far.
    const CheckDownloads &downloads() const { return tally; }

    // The check is over: frees the last reading of the page (and the body it
    // came from) unless the server gave validators for it, which make it
    // the page a 304 at the next check stands for. True when one was freed.
    bool releaseBuffer();

    // How many downloaded bodies were read rather than recognised as the one
    // read last.
    int pageReadings() const { return readings.readings(); }

private:
    const PageReading *download();
    void noteOutcome(const QString &name, bool failed);
    const PageReading *failure(CheckDownloads::Trouble why);

    StatusTables &tables;
    PageSource &source;
    QString pageAddress;
    PageReadingCache readings;
    PageValidators validators;   // of the last reading; empty when it had none
    QStringList failedNames;
    CheckDownloads tally;
    // One address, so one server: once it is found dead, so is every later
    // download of the check.
    bool serverDead = false;
    CheckDownloads::Trouble deadTrouble = CheckDownloads::Trouble::NoAnswer;   // why serverDead
};
