#include "OnDemandMediaPlayer.h"

#include "ProgramModules.h"

OnDemandMediaPlayer::OnDemandMediaPlayer(QStringList folders)
    : player(OnDemandModule::mediaFileName(), std::move(folders), FROSTWICK_MEDIA_FACTORY, "media")
{
}

// The module stays loaded, so its code is still there to end the player.
OnDemandMediaPlayer::~OnDemandMediaPlayer() = default;

void OnDemandMediaPlayer::setFileName(const QString &path)
{
    if (MediaPlayer *p = player.get())
        p->setFileName(path);
}

void OnDemandMediaPlayer::play()
{
    if (MediaPlayer *p = player.get())
        p->play();
}

void OnDemandMediaPlayer::stop()
{
    if (MediaPlayer *p = player.made())
        p->stop();
}
