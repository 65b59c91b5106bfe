#include "platform/OnDemandPageSource.h"

#include "platform/ProgramModules.h"

OnDemandPageSource::OnDemandPageSource(QStringList folders)
    : source(OnDemandModule::downloadFileName(), std::move(folders), FROSTWICK_DOWNLOAD_FACTORY, "download")
{
}

// The module stays loaded, so its code is still there to end the download.
OnDemandPageSource::~OnDemandPageSource() = default;

QString OnDemandPageSource::OpenURL(const QString &address)
{
    PageSource *download = source.get();
    return download ? download->OpenURL(address) : QString();
}

PageBody OnDemandPageSource::OpenBody(const QString &address)
{
    PageSource *download = source.get();
    return download ? download->OpenBody(address) : PageBody();
}

PageBody OnDemandPageSource::OpenBodyIfChanged(const QString &address, const PageValidators &held)
{
    PageSource *download = source.get();
    return download ? download->OpenBodyIfChanged(address, held) : PageBody();
}
