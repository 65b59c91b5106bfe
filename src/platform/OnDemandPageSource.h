#pragma once

#include "OnDemandModule.h"
#include "PageSource.h"

// The page download, loaded from the download module at the first download,
// so that a program that only sits in the tray never maps Qt Network and the
// libraries it brings. The module is loaded, and its source made, on the
// thread of that first download, which is where the source's network objects
// must then live and be destroyed (ThreadedPageSource sees to both). A module
// that cannot be loaded makes every download fail as a download from a dead
// server does; the reason is written once to standard error.
class OnDemandPageSource final : public PageSource {
public:
    explicit OnDemandPageSource(QStringList folders = OnDemandModule::programFolders());
    ~OnDemandPageSource() override;

    PageBody download(const QString &address, const PageValidators &held = {}) override;

    // Whether the module has been loaded and made its download.
    bool loaded() const { return source.made() != nullptr; }

private:
    OnDemandObject<PageSource> source;
};
