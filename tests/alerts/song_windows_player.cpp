// The song as the program plays it on Windows, for song_audio_windows.sh:
// the media module loaded from the program's folder plays the song file SONG
// from FOLDER for SECONDS by the song's own stop timer. Says "playing" when
// the song starts and "stopped" when it has stopped, then stays four seconds
// more, so a stream left open would still be seen.
//
//   song_windows_player MODULE_FOLDER FOLDER SONG SECONDS
#include "RecordingAlerts.h"

#include "SongAlert.h"
#include "CheckSettings.h"
#include "OnDemandMediaPlayer.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    OnDemandMediaPlayer player(QStringList{args.at(1)});
    FakeCheckSettings settings;
    settings.songTitle = args.at(3);
    settings.lengthSeconds = qint16(args.at(4).toInt());
    const QString folder = args.at(2);
    SongAlert song(player, settings, [&] { return folder; });

    song.startSong();
    std::printf("playing\n");
    std::fflush(stdout);
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (song.songPlaying())
            return;
        watch.stop();
        std::printf("stopped\n");
        std::fflush(stdout);
        QTimer::singleShot(4000, &app, &QCoreApplication::quit);
    });
    watch.start();
    return app.exec();
}
