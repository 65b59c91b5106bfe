#pragma once

#include <QString>

// One entry of the closings page: the school's line and the three after it.
struct SchoolStatus {
    QString name;
    QString location;
    QString status;
    QString updateTime;
};

// What the user was last told about a school.
struct KnownStatus {
    QString name;
    QString status;
};
