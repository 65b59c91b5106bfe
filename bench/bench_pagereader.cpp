// Reading one school out of a large closings page, against the cheapest thing
// the sixteen replacements could ever cost: sixteen plain copies of the page.
//
// The page is what a download hands the reader: the body's bytes, here UTF-8
// with its charset named, as the station's server sends it. The baseline
// copies those same bytes. The two are timed in one loop, taking turns which
// goes first, so both see the same caches and the same machine load.

#include "gen_page.h"
#include "PageReader.h"
#include "PageReading.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>

namespace {

struct LargePage {
    QByteArray body;
    QByteArray contentType = "text/html; charset=utf-8";
    QString text;
    QString lastName;
};

const LargePage &largePage()
{
    static const LargePage page = [] {
        const GeneratedPage generated = generateClosingsPage(10000);
        return LargePage{generated.text.toUtf8(), "text/html; charset=utf-8", generated.text, generated.lastName};
    }();
    return page;
}

using Clock = std::chrono::steady_clock;

// The school is the last entry, so the search walks the whole page.
bool readOnce(const LargePage &page)
{
    const PageReading reading = PageReading::fromBody(page.body, page.contentType);
    auto found = reading.find(page.lastName);
    benchmark::DoNotOptimize(found);
    return found.has_value();
}

// Each copy is made by detaching a shared copy and writing into it, so every
// byte of the page is read and written.
void sixteenCopies(const QByteArray &body)
{
    for (int i = 0; i < 16; ++i) {
        QByteArray copy = body;
        copy[0] = 'x';
        benchmark::DoNotOptimize(copy.constData());
        benchmark::ClobberMemory();
    }
}

void PageReadingAndCopies(benchmark::State &state)
{
    const LargePage &page = largePage();
    double reading = 0, copies = 0;
    bool readingFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            if (turn == 0 ? readingFirst : !readingFirst) {
                if (!readOnce(page)) {
                    state.SkipWithError("the last school was not found");
                    return;
                }
                reading += std::chrono::duration<double>(Clock::now() - start).count();
            } else {
                sixteenCopies(page.body);
                copies += std::chrono::duration<double>(Clock::now() - start).count();
            }
        }
        readingFirst = !readingFirst;
    }
    state.counters["reading_seconds"] = benchmark::Counter(reading, benchmark::Counter::kAvgIterations);
    state.counters["copies_seconds"] = benchmark::Counter(copies, benchmark::Counter::kAvgIterations);
    state.counters["body_bytes"] = double(page.body.size());
}
BENCHMARK(PageReadingAndCopies)->Unit(benchmark::kMillisecond);

// For comparison only: the same page already decoded, read the way text is
// (cleaned as UTF-16), as every school of a check used to read it.
void TextPageReading(benchmark::State &state)
{
    const LargePage &page = largePage();
    PageReader reader;
    for (auto _ : state) {
        auto found = reader.Read(page.text, page.lastName);
        if (!found)
            state.SkipWithError("the last school was not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * page.text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(TextPageReading)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
