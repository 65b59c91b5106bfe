// Plays the song file N times through Qt Multimedia into the sound server and
// prints the process's resident memory and the allocator's figures every 100
// songs, so that the memory the player keeps per song can be told from the
// memory the program keeps. See bench/song_memory/run for the ways of ending
// a song it compares.
#include <QCoreApplication>
#include <QAudioOutput>
#include <QDir>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

long residentKiB()
{
    long kib = -1;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (!std::strncmp(line, "VmRSS:", 6))
                kib = std::atol(line + 6);
        std::fclose(f);
    }
    return kib;
}

void report(int songs)
{
    const struct mallinfo2 m = mallinfo2();
    std::printf("songs %d rss_kib %ld in_use_kib %zu free_kib %zu threads %lld\n", songs, residentKiB(),
                m.uordblks / 1024, m.fordblks / 1024,
                static_cast<long long>(QDir(QStringLiteral("/proc/self/task"))
                                           .entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()));
    std::fflush(stdout);
}

struct Run {
    QString song;
    int count = 0;
    QString mode;
    int playMs = 30;
    int gapMs = 20;
    int done = 0;
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<QMediaPlayer> player;

    void startSong()
    {
        if (done == count) {
            QCoreApplication::quit();
            return;
        }
        if (!player) {
            output = std::make_unique<QAudioOutput>();
            player = std::make_unique<QMediaPlayer>();
            player->setAudioOutput(output.get());
        }
        if (mode != QLatin1String("keep") || player->source().isEmpty())
            player->setSource(QUrl::fromLocalFile(song));
        player->play();
        QTimer::singleShot(playMs, [this] { endSong(); });
    }

    void endSong()
    {
        player->stop();
        if (mode != QLatin1String("keep"))
            player->setSource(QUrl());   // lets go of the stream, as the program does
        if (mode == QLatin1String("fresh")) {
            player.reset();
            output.reset();
        }
        if (mode == QLatin1String("trim"))
            malloc_trim(0);
        ++done;
        if (done == 1 || done % 100 == 0)
            report(done);
        QTimer::singleShot(gapMs, [this] { startSong(); });
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SONG COUNT clear|fresh|trim|keep [PLAY_MS [GAP_MS]]\n", argv[0]);
        return 2;
    }
    Run run;
    run.song = QString::fromLocal8Bit(argv[1]);
    run.count = std::atoi(argv[2]);
    run.mode = QString::fromLatin1(argv[3]);
    if (argc > 4)
        run.playMs = std::atoi(argv[4]);
    if (argc > 5)
        run.gapMs = std::atoi(argv[5]);
    QTimer::singleShot(0, [&run] { run.startSong(); });
    return app.exec();
}
