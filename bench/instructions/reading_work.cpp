// The work whose instructions instructions/run counts: reading the large
// closings page from its body's bytes and finding its last school, `count`
// times. Only frostwick_measured_readings is counted, so making the page and
// starting up are not. Each reading is handed a body of its own, as a
// download hands it over, made before the counting starts.
//
// usage: bench_reading_work <count>; prints the body's size in bytes.

#include "gen_page.h"
#include "PageReading.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

extern "C" {
// Out of line under a plain name, so callgrind can be told to count it alone.
__attribute__((noinline)) int frostwick_measured_readings(std::vector<QByteArray> &bodies, const QByteArray &contentType,
                                                         const QString &name)
{
    int found = 0;
    for (QByteArray &body : bodies)
        found += PageReading::fromBody(std::move(body), contentType).find(name).has_value();
    return found;
}
}

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    const GeneratedPage page = generateClosingsPage(10000);
    const QByteArray body = page.text.toUtf8();
    std::vector<QByteArray> bodies(size_t(std::max(count, 0)), body);
    for (QByteArray &own : bodies)
        own.detach();
    const int found = frostwick_measured_readings(bodies, "text/html; charset=utf-8", page.lastName);
    if (found != count) {
        std::fprintf(stderr, "the last school was found %d times of %d\n", found, count);
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(body.size()));
    return 0;
}
