#include "SongAlert.h"

#include "MediaPlayer.h"
#include "ProgramFolder.h"
#include "CheckSettings.h"

#include <limits>

SongAlert::SongAlert(MediaPlayer &player, const CheckSettings &settings,
                     FolderProvider folder, QObject *parent)
    : QObject(parent), player(player), settings(settings), folder(std::move(folder))
{
    timer.setInterval(StopTimerIntervalMs);
    connect(&timer, &QTimer::timeout, this, &SongAlert::stopTimerTick);
}

QString SongAlert::defaultFolder()
{
    return ProgramFolder::path();
}

QString SongAlert::songPath()
{
    return folder() + ProgramFolder::separator() + settings.songFileName();
}

void SongAlert::startSong()
{
    // A name the player refuses or a file it cannot play still counts as a
    // song: the flag and the timer keep another one from starting until the
    // length has run out.
    player.setFileName(songPath());
    player.play();
    playing = true;
    timer.start();
}

void SongAlert::stopTimerTick()
{
    if (ticks < std::numeric_limits<qint16>::max())
        ++ticks;
    if (lengthPassed())
        endSong();
}

// A length at the very top of the 16-bit range can never be passed by the
// 16-bit count, so the song would never end; the count reaching its own top
// ends it instead, about nine hours in. Every smaller length is honoured
// exactly, and a negative one ends the song on the first tick.
bool SongAlert::lengthPassed() const
{
    return ticks > settings.songLengthSeconds() || ticks == std::numeric_limits<qint16>::max();
}

// The rest of the program relies on a clear flag, a zero count and a stopped
// timer after this, so none of it depends on the player having stopped.
void SongAlert::endSong()
{
    player.stop();
    playing = false;
    timer.stop();
    ticks = 0;
}
