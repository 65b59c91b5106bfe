/*
 * Lets tests compare and print school statuses, and builds closings pages from plain entries.
 */
#pragma once

#include "SchoolStatus.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>

inline bool operator==(const SchoolStatus &a, const SchoolStatus &b)
{
    return a.name == b.name && a.location == b.location && a.status == b.status
        && a.updateTime == b.updateTime;
}

inline QString describe(const std::optional<SchoolStatus> &s)
{
    if (!s)
        return QStringLiteral("(no record)");
    // The four-argument arg() substitutes in one pass, so a "%2" inside a name is left as it is.
    return QStringLiteral("[%1 | %2 | %3 | %4]").arg(s->name, s->location, s->status, s->updateTime);
}

// A closings page in the station's markup: a header, the anchor, then one
// block per entry. Entries are (name, town, status, time).
struct PageEntry {
    QString name, town, status, time;
};

// An empty list still gives a valid page with header and anchor but no schools. Entry texts go in
// without HTML escaping, so markup in a name becomes part of the page.
inline QString closingsPage(const QList<PageEntry> &entries)
{
    QString page = QStringLiteral(
        "<html><head><title>School Closings</title></head><body>\r\n"
        "<h1>Closings and Delays</h1>\r\n"
        "<p><a name=\"A\">A</a> &nbsp; TOP</a>\r\n");
    for (const PageEntry &e : entries) {
        page += QStringLiteral("<div class=\"large\"><b>%1</b></div>"
                               "<div class=\"small\">%2</div>"
                               "<div class=\"medium\"><strong>%3</strong></div>"
                               "<div class=\"small\"><i>%4</i></div>\r\n")
                    .arg(e.name, e.town, e.status, e.time);
    }
    page += QStringLiteral("</body></html>\r\n");
    return page;
}
