#pragma once

#include "CheckSettings.h"

#include <QObject>
#include <QString>

class SettingsStore;
struct OptionsFields;
struct StoredSetting;

// The settings in effect while the program runs, as typed values. The
// composition root has them loaded once at start; the check cycle and the
// alerts read them here and nowhere else. `changed` follows every change.
//
// The two numbers change only when a draft passes apply() (or a load or
// the defaults put them in). The two alert boxes are stored at once when
// clicked, and the song file name follows its field before Close accepts
// it, so both come in through follow() as the options window changes them.
class Settings final : public QObject, public CheckSettings {
    Q_OBJECT
public:
    // The first check the options window's Close fails, or none.
    enum class Verdict { Applied, CheckDelayRejected, SongLengthRejected, SongTitleRejected };

    explicit Settings(SettingsStore &store, QObject *parent = nullptr);

    qint16 checkDelaySeconds() const override { return delay; }
    qint16 songLengthSeconds() const override { return length; }
    bool playSong() const override;
    bool showPopup() const override;
    QString songFileName() const override { return songFile; }
    int playSongState() const { return playSongBox; }
    int showPopupState() const { return showPopupBox; }

    // A draft read from the store becomes the settings in effect. False,
    // changing nothing, when a number does not convert to a 16-bit integer.
    bool takeLoaded(const OptionsFields &fields);
    // The built-in defaults, in memory only.
    void useBuiltInDefaults();

    // The options window's boxes and song file name as they stand now.
    void follow(const OptionsFields &fields);
    // The options window lost its edits: the song file name goes back to
    // the one last taken.
    void forgetSongFileEdit();
    // A box's click action: "1" stored for a checked box, "0" otherwise.
    void storeBoxState(const StoredSetting &setting, int state);

    // Close: checks delay, song length and song file in that order, storing
    // each that passes and stopping at the first that fails. When all pass,
    // the draft is in effect.
    Verdict apply(const OptionsFields &draft);

signals:
    void changed();

private:
    void setAll(qint16 newDelay, qint16 newLength, const QString &newSongFile);

    SettingsStore &store;
    qint16 delay = 0;
    qint16 length = 0;
    int playSongBox = 0;
    int showPopupBox = 0;
    QString songFile;
    QString takenSongFile;
};
