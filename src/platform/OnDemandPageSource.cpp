#include "OnDemandPageSource.h"

#include "ProgramModules.h"

OnDemandPageSource::OnDemandPageSource(QStringList folders)
    : source(OnDemandModule::downloadFileName(), std::move(folders), FROSTWICK_DOWNLOAD_FACTORY, "download")
{
}

// The module stays loaded, so its code is still there to end the download.
OnDemandPageSource::~OnDemandPageSource() = default;

PageBody OnDemandPageSource::download(const QString &address, const PageValidators &held)
{
    if (PageSource *pages = source.get())
        return pages->download(address, held);
    // Without its module the program cannot reach any server.
    PageBody failed;
    failed.serverUnreachable = true;
    return failed;
}
