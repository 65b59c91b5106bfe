#pragma once

#include <QtGlobal>

// The two integers in effect while the program runs. They are 0 until
// start-up sets them and change only when the options are accepted, so the
// text fields of the options can hold an edit that is not in force yet.
struct LiveSettings {
    qint16 checkDelaySeconds = 0;
    qint16 songLengthSeconds = 0;
};
