#pragma once

#include <QString>

// One entry of the closings page: the school's line and the three after it.
struct SchoolStatus {
    QString Name;
    QString Location;
    QString Status;
    QString UpdateTime;
};

// What the user was last told about a school.
struct KnownStatus {
    QString Name;
    QString Status;
};
