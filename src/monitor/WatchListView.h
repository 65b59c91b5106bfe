#pragma once

#include <QString>

// The watched schools in list order, read by position each time they are
// used: the user can edit the list while a check pauses after a balloon, and
// such an edit shifts the entries under the running pass.
class WatchListView {
public:
    virtual ~WatchListView() = default;
    virtual int count() const = 0;
    virtual QString entry(int index) const = 0;
};
