#pragma once

#include "MediaPlayer.h"
#include "OnDemandModule.h"

// The song player, loaded from the media module at the first song, so that
// Qt Multimedia and its sound back end cost nothing until a song plays. A
// module that cannot be loaded gives no sound, like a song file that cannot
// be played; the reason is written once to standard error.
class OnDemandMediaPlayer final : public MediaPlayer {
public:
    explicit OnDemandMediaPlayer(QStringList folders = OnDemandModule::programFolders());
    ~OnDemandMediaPlayer() override;

    void setFileName(const QString &path) override;
    void play() override;
    // Before the first song there is nothing to stop: this never loads the module.
    void stop() override;

    // Whether the module has been loaded and made its player.
    bool loaded() const { return player.made() != nullptr; }

private:
    OnDemandObject<MediaPlayer> player;
};
