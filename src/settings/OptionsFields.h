#pragma once

#include <QString>

// What the options window holds: the draft the user edits, which the
// settings check and take on Close.
struct OptionsFields {
    QString caption;
    QString checkDelayText;
    int playSongState = 0;
    int showPopupState = 0;
    QString songLengthText;
    QString songTitleText;
};
