#pragma once

#include <QString>

// A closings page in the station's layout with `entries` schools, the same
// text for the same arguments. 10,000 entries make about 1.75 MB, the size of
// a page on a morning of a big storm.
struct GeneratedPage {
    QString text;
    QString firstName;   // the name of the first entry below the anchor
    QString lastName;    // the name of the last entry, found only at the very end
};

GeneratedPage generateClosingsPage(int entries, quint32 seed = 1);
