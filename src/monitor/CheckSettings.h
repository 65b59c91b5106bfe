#pragma once

#include <QString>
#include <QtGlobal>

// The settings a check and its alerts read while they run, as typed values.
// The delay and the song length are the ones in effect: they change only
// when the options are accepted. The two alert boxes and the song file name
// are as the options window shows them, an unaccepted song file name
// included. Reading never loads, stores or asks anything.
class CheckSettings {
public:
    virtual ~CheckSettings() = default;
    virtual qint16 checkDelaySeconds() const = 0;
    virtual qint16 songLengthSeconds() const = 0;
    virtual bool playSong() const = 0;
    virtual bool showPopup() const = 0;
    virtual QString songFileName() const = 0;
};
