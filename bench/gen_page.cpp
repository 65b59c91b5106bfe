/*
 * Builds a synthetic closings page as one string, the same for the same entry count and seed. A
 * single generator is seeded once and drawn from in a fixed order, six draws per entry: place,
 * kind, town, status, hour, minute. Adding, dropping or reordering a draw therefore changes all
 * the entries after it. The first and last names are recorded along the way, so callers can search
 * for them without parsing the page.
 */
#include "gen_page.h"

#include <array>

namespace {

// A small fixed generator, so the page does not depend on the library's.
class Lcg {
public:
    explicit Lcg(quint32 seed) : state(seed) {}
    // Returns a value from 0 to bound - 1, so bound must not be zero. The state wraps at 32 bits;
    // the shift drops the low bits, which repeat with short periods under such a modulus.
    quint32 next(quint32 bound)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }

private:
    quint32 state;
};

// Draws index these tables by size, so adding or reordering entries changes the generated page.
constexpr std::array Places = {"Alder", "Birchwood", "Cold Spring", "Dunmore", "East Harrow", "Fenwick",
                               "Glen Marsh", "Hollis Brook", "Iron Gate", "Juniper", "Kestrel Bay", "Larkin",
                               "Marrow Falls", "North Quill", "Oakhaven", "Pell Ridge", "Quarry Hill", "Rowan"};
constexpr std::array Kinds = {"Elementary", "Middle School", "High School", "Regional", "Academy",
                              "Christian School", "Montessori", "Day Care", "Adult Education", "Public Schools"};
constexpr std::array Statuses = {"Closed", "Delayed 2 Hours", "Delayed 90 Minutes", "Early Dismissal  -  Noon",
                                 "Closed  -  No Activities", "Delayed 1 Hour", "Closed Today and Tomorrow"};

QString two(quint32 n) { return QString::number(n).rightJustified(2, u'0'); }

} // namespace

GeneratedPage generateClosingsPage(int entries, quint32 seed)
{
    Lcg random(seed);
    GeneratedPage page;
    QString &t = page.text;
    // Counted in characters: 10,000 entries reserve 1,804,096, which avoids repeated regrowth.
    t.reserve(entries * 180 + 4096);
    t += QStringLiteral(
        "<!DOCTYPE html>\r\n<html><head><title>School Closings and Delays</title>\r\n"
        "<link rel=\"stylesheet\" href=\"/css/closings.css\"></head>\r\n<body>\r\n"
        "<div id=\"masthead\"><b>Storm Center</b> <i>Closings</i><br>Updated every few minutes</div>\r\n"
        "<p><span class=\"small\">Letters:</span> <a href=\"#A\">A</a> <a href=\"#B\">B</a> <a href=\"#C\">C</a></p>\r\n"
        "<p><a name=\"A\">A</a> &nbsp; <a href=\"#\">TOP</a></p>\r\n");
    for (int i = 0; i < entries; ++i) {
        // The running number, 00001 for the first entry, keeps names unique when place and kind
        // repeat.
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1String(Places[random.next(Places.size())]))
                                 .arg(QLatin1String(Kinds[random.next(Kinds.size())]))
                                 .arg(i + 1, 5, 10, QLatin1Char('0'));
        // With no entries both names stay empty.
        if (i == 0)
            page.firstName = name;
        page.lastName = name;
        const QString town = QLatin1String(Places[random.next(Places.size())]);
        const QString status = QLatin1String(Statuses[random.next(Statuses.size())]);
        // Gives times from 4:00 to 7:59 AM.
        const QString time = QStringLiteral("%1:%2 AM").arg(4 + random.next(4)).arg(two(random.next(60)));
        // Alternate the emphasis tags so that most of the sixteen patterns occur.
        const bool strong = i % 2 == 0;
        // bench_check.cpp finds the names by this exact opening markup, so change both together.
        t += QStringLiteral("<div class=\"large\"><b>") + name + QStringLiteral("</b></div>")
            + QStringLiteral("<div class=\"small\">") + town + QStringLiteral("</div>")
            + (strong ? QStringLiteral("<div class=\"medium\"><strong>") : QStringLiteral("<div class=\"medium\"><i>"))
            + status + (strong ? QStringLiteral("</strong></div>") : QStringLiteral("</i></div>"))
            + QStringLiteral("<div class=\"small\">") + time + QStringLiteral("</div>\r\n");
    }
    t += QStringLiteral("<p>Closings are reported by the schools themselves.</p>\r\n</body></html>\r\n");
    return page;
}
