#pragma once

#include "MediaPlayer.h"

#include <QString>

#include <mfidl.h>
#include <wrl/client.h>

// The song player on Windows: a Media Foundation session playing the file's
// first audio stream once into the default sound device, at its default
// volume. Like the player it stands in for, it starts a file as soon as it is
// given one. Stopping closes the session, which lets go of the file and of
// the sound device.
//
// The session is built here rather than through Qt Multimedia: Qt's player
// puts a tee and a sample grabber before the audio renderer, a topology that
// Wine's Media Foundation cannot resolve, so under Wine no song would ever
// be heard. Source straight to renderer resolves on both.
class MediaFoundationPlayer final : public MediaPlayer {
public:
    MediaFoundationPlayer();
    ~MediaFoundationPlayer() override;
    MediaFoundationPlayer(const MediaFoundationPlayer &) = delete;
    MediaFoundationPlayer &operator=(const MediaFoundationPlayer &) = delete;

    void setFileName(const QString &path) override;
    void play() override;
    void stop() override;

    // The last failure to open a file since the last file name, for
    // diagnostics and tests; the program itself goes on as if the song played.
    bool hasError() const { return !errorText.isEmpty(); }
    QString lastError() const { return errorText; }

private:
    bool open(const QString &path);
    HRESULT openSource(const QString &path);
    HRESULT buildTopology(IMFTopology **topology);
    void close();

    Microsoft::WRL::ComPtr<IMFMediaSource> source;
    Microsoft::WRL::ComPtr<IMFMediaSession> session;
    bool comStarted = false;
    bool mediaFoundationStarted = false;
    QString errorText;
};
