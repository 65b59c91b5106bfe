#include "platform/OnDemandMediaPlayer.h"

#include "platform/ProgramModules.h"

OnDemandMediaPlayer::OnDemandMediaPlayer(QStringList folders)
    : module(OnDemandModule::mediaFileName(), std::move(folders))
{
}

// The module stays loaded, so its code is still there to end the player.
OnDemandMediaPlayer::~OnDemandMediaPlayer() = default;

MediaPlayer *OnDemandMediaPlayer::ready()
{
    if (!tried) {
        tried = true;
        if (auto make = reinterpret_cast<FrostwickMediaPlayerFactory>(module.resolve(FROSTWICK_MEDIA_FACTORY))) {
            player.reset(make(FROSTWICK_VERSION));
            if (!player)
                qWarning("The media module belongs to another version of the program");
        }
    }
    return player.get();
}

void OnDemandMediaPlayer::setFileName(const QString &path)
{
    if (MediaPlayer *p = ready())
        p->setFileName(path);
}

void OnDemandMediaPlayer::play()
{
    if (MediaPlayer *p = ready())
        p->play();
}

void OnDemandMediaPlayer::stop()
{
    if (player)
        player->stop();
}
