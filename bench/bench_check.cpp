// One check of ten watched schools, end to end (the real check cycle over a
// real download through Qt Network from a loopback server), against ten downloads of the
// page on one reused connection and ten readings of it, measured alone in the
// same run. The check reads an unchanged page only once (the fetcher keeps
// its last reading), so it should come out well below the parts.

#include "gen_page.h"

#include "LoopbackHttpServer.h"

#include "AlertPorts.h"
#include "LogSegment.h"
#include "CheckCycle.h"
#include "PageReading.h"
#include "SchoolFetcher.h"
#include "StatusTables.h"
#include "WatchListView.h"
#include "NetworkPageSource.h"
#include "CheckSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <QStringList>

#include <chrono>
#include <memory>

namespace {

constexpr int kWatched = 10;

// A server and a page shared by every benchmark of the run, so both sides
// download the same bytes from the same warm server.
struct Fixture {
    Fixture()
        : server(std::chrono::minutes(15))
    {
        const GeneratedPage page = generateClosingsPage(10000);
        const QByteArray bytes = page.text.toUtf8();
        server.setResponse("/closings/index.html", LoopbackResponse::page(bytes, "text/html; charset=utf-8"));
        address = server.url("/closings/index.html");
        // The same page from a server that keeps an ETag for it.
        server.setResponse("/validated/index.html",
                           LoopbackResponse::page(bytes, "text/html; charset=utf-8").withValidators("\"page-1\""));
        validatedAddress = server.url("/validated/index.html");
        pageChars = page.text.size();
        pageBytes = bytes.size();

        // Ten schools spread evenly down the page, the last one at its very end.
        const QStringList all = namesOn(page.text);
        for (int i = 1; i <= kWatched; ++i)
            watched.append(all.at(qsizetype(all.size()) * i / kWatched - 1));
    }

    // The entry names, as the page's large divisions hold them.
    static QStringList namesOn(const QString &text)
    {
        const QString open = QStringLiteral("<div class=\"large\"><b>");
        const QString close = QStringLiteral("</b></div>");
        QStringList names;
        for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at)) {
            at += open.size();
            const qsizetype end = text.indexOf(close, at);
            names.append(text.mid(at, end - at));
        }
        return names;
    }

    LoopbackHttpServer server;
    QString address;
    QString validatedAddress;
    QStringList watched;
    qsizetype pageChars = 0;
    qsizetype pageBytes = 0;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

class Watched final : public WatchListView {
public:
    explicit Watched(const QStringList &names) : names(names) {}
    int count() const override { return int(names.size()); }
    QString entry(int index) const override { return names.at(index); }
private:
    QStringList names;
};

// The log's widget is not part of the check; counting entries keeps the
// segments from being optimised away.
class CountingLog final : public LogSink {
public:
    void logEntry(const LogSegments &segments) override { entries += int(segments.size()); }
    int entries = 0;
};

// In the window, not the tray: no balloon, no song, no pause.
class Visible final : public TrayPort, public SongPort, public PausePort, public CheckSettings {
public:
    bool inTray() const override { return false; }
    void showBalloon(const QString &, const QString &, qint32) override {}
    bool songPlaying() const override { return false; }
    void startSong() override {}
    void waitSeconds(float, bool) override {}
    qint16 checkDelaySeconds() const override { return 60; }
    qint16 songLengthSeconds() const override { return 60; }
    bool playSong() const override { return true; }
    bool showPopup() const override { return true; }
    QString songFileName() const override { return {}; }
};

void CheckOfTenSchools(benchmark::State &state)
{
    Fixture &f = fixture();
    NetworkPageSource source;
    StatusTables tables;
    SchoolFetcher fetcher(tables, source, f.address);
    Watched list(f.watched);
    CountingLog log;
    Visible visible;
    CheckCycle cycle(tables, fetcher, list, log, visible, visible, visible, visible);

    for (auto _ : state) {
        cycle.runCheck();
        if (tables.currentStatuses().slotCount() != kWatched || tables.currentStatuses().isEmpty()) {
            state.SkipWithError("the check did not find all ten schools");
            break;
        }
    }
    benchmark::DoNotOptimize(log.entries);
    state.counters["page_chars"] = double(f.pageChars);
}
BENCHMARK(CheckOfTenSchools)->Unit(benchmark::kMillisecond);

// The parts: ten bare downloads on one connection, and ten readings.
void DownloadsAndReadings(benchmark::State &state)
{
    Fixture &f = fixture();
    NetworkPageSource source;
    for (auto _ : state) {
        for (const QString &name : f.watched) {
            const PageBody body = source.download(f.address);
            auto found = PageReading::fromBody(body.bytes, body.contentType).find(name);
            if (!found) {
                state.SkipWithError("a reading did not find its school");
                return;
            }
            benchmark::DoNotOptimize(found);
        }
    }
}
BENCHMARK(DownloadsAndReadings)->Unit(benchmark::kMillisecond);

// The two parts on their own, for seeing where the time goes.
void TenDownloads(benchmark::State &state)
{
    Fixture &f = fixture();
    NetworkPageSource source;
    for (auto _ : state) {
        for (int i = 0; i < kWatched; ++i) {
            const PageBody body = source.download(f.address);
            if (body.bytes.size() != f.pageBytes) {
                state.SkipWithError("a download failed");
                return;
            }
            benchmark::DoNotOptimize(body.bytes.constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * kWatched * f.pageBytes);
}
BENCHMARK(TenDownloads)->Unit(benchmark::kMillisecond);

void TenReadings(benchmark::State &state)
{
    Fixture &f = fixture();
    NetworkPageSource source;
    const PageBody body = source.download(f.address);
    for (auto _ : state) {
        for (const QString &name : f.watched) {
            auto found = PageReading::fromBody(body.bytes, body.contentType).find(name);
            if (!found) {
                state.SkipWithError("a reading did not find its school");
                return;
            }
            benchmark::DoNotOptimize(found);
        }
    }
}
BENCHMARK(TenReadings)->Unit(benchmark::kMillisecond);

// A check of ten schools when the page has not changed since the check
// before: every download asks with the page's ETag and is answered 304, and
// the reading kept from the last check stands for the page. Also counts the
// bytes the check received (heads and bodies, as the server sent them).
void UnchangedCheckOfTenSchools(benchmark::State &state)
{
    Fixture &f = fixture();
    NetworkPageSource source;
    StatusTables tables;
    SchoolFetcher fetcher(tables, source, f.validatedAddress);
    Watched list(f.watched);
    CountingLog log;
    Visible visible;
    CheckCycle cycle(tables, fetcher, list, log, visible, visible, visible, visible);
    cycle.runCheck();   // reads the page and learns its ETag

    qint64 received = 0;
    qint64 checks = 0;
    for (auto _ : state) {
        const qint64 before = f.server.bytesSent();
        cycle.runCheck();
        received += f.server.bytesSent() - before;
        ++checks;
        if (tables.currentStatuses().slotCount() != kWatched || fetcher.pageReadings() != 1) {
            state.SkipWithError("the unchanged check did not find all ten schools in the one reading");
            break;
        }
    }
    benchmark::DoNotOptimize(log.entries);
    state.counters["bytes_received"] = checks ? double(received) / double(checks) : 0.0;
    state.counters["page_bytes"] = double(f.pageBytes);
}
BENCHMARK(UnchangedCheckOfTenSchools)->Unit(benchmark::kMillisecond);

// Its baseline: one download of the page and one reading of it.
void OneDownloadAndReading(benchmark::State &state)
{
    Fixture &f = fixture();
    NetworkPageSource source;
    for (auto _ : state) {
        const PageBody body = source.download(f.address);
        auto found = PageReading::fromBody(body.bytes, body.contentType).find(f.watched.constLast());
        if (!found) {
            state.SkipWithError("the reading did not find its school");
            return;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(OneDownloadAndReading)->Unit(benchmark::kMillisecond);

} // namespace

// The download runs a Qt event loop, which needs the application object.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
