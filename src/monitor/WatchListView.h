#pragma once

#include <QString>

// The watched schools in list order, read by position each time they are
// used: the list box is the list's only in-memory form, and an edit made while
// a check pauses shifts the entries under the running pass.
class WatchListView {
public:
    virtual ~WatchListView() = default;
    virtual int count() const = 0;
    virtual QString entry(int index) const = 0;
};
