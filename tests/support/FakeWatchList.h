#pragma once

#include "WatchListView.h"

#include <QStringList>

// A watch list held in a plain list; tests edit `entries` directly, also from
// inside a pause to shift entries under a running pass.
class FakeWatchList final : public WatchListView {
public:
    FakeWatchList() = default;
    explicit FakeWatchList(QStringList entries) : entries(std::move(entries)) {}
    int count() const override { return int(entries.size()); }
    QString entry(int index) const override { return entries.value(index); }
    QStringList entries;
};
