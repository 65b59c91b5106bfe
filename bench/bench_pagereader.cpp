// Reading one school out of a large closings page, against the cheapest thing
// the sixteen replacements could ever cost: sixteen plain copies of the page.

#include "gen_page.h"
#include "monitor/PageReader.h"

#include <benchmark/benchmark.h>

namespace {

const GeneratedPage &largePage()
{
    static const GeneratedPage page = generateClosingsPage(10000);
    return page;
}

// The school is the last entry, so the search walks the whole page.
void PageReading(benchmark::State &state)
{
    const GeneratedPage &page = largePage();
    PageReader reader;
    for (auto _ : state) {
        auto found = reader.Read(page.text, page.lastName);
        if (!found)
            state.SkipWithError("the last school was not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * page.text.size() * qsizetype(sizeof(QChar)));
    state.counters["page_chars"] = double(page.text.size());
}
BENCHMARK(PageReading)->Unit(benchmark::kMillisecond);

// Each copy is made by detaching a shared copy and writing into it, so every
// byte of the page is read and written.
void SixteenCopies(benchmark::State &state)
{
    const GeneratedPage &page = largePage();
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            QString copy = page.text;
            copy[0] = QChar(u'x');
            benchmark::DoNotOptimize(copy.constData());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * 16 * page.text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(SixteenCopies)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
