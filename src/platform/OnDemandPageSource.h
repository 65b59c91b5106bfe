#pragma once

#include "platform/OnDemandModule.h"
#include "platform/PageSource.h"

// The page download, loaded from the download module at the first download,
// so that a program that only sits in the tray never maps libcurl and the
// TLS, LDAP, Kerberos and SSH libraries it brings. A module that cannot be
// loaded makes every download give the empty text, as any failed download
// does; the reason is written once to standard error.
class OnDemandPageSource final : public PageSource {
public:
    explicit OnDemandPageSource(QStringList folders = OnDemandModule::programFolders());
    ~OnDemandPageSource() override;

    QString OpenURL(const QString &address) override;
    PageBody OpenBody(const QString &address) override;
    PageBody OpenBodyIfChanged(const QString &address, const PageValidators &held) override;

    // Whether the module has been loaded and made its download.
    bool loaded() const { return source.made() != nullptr; }

private:
    OnDemandObject<PageSource> source;
};
