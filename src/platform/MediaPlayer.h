#pragma once

#include <QString>

// The song player, reduced to the three operations the program uses: give it
// a file name (it starts playing the file once, at its default volume), ask it
// to play, and stop it. Failures are not reported through these calls; a file
// that cannot be played simply gives no sound.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    virtual void setFileName(const QString &path) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
};
