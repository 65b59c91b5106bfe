#include "platform/OnDemandPageSource.h"

#include "platform/ProgramModules.h"

OnDemandPageSource::OnDemandPageSource(QStringList folders)
    : module(OnDemandModule::downloadFileName(), std::move(folders))
{
}

// The module stays loaded, so its code is still there to end the download.
OnDemandPageSource::~OnDemandPageSource() = default;

QString OnDemandPageSource::OpenURL(const QString &address)
{
    PageSource *loaded = sourceOnce();
    return loaded ? loaded->OpenURL(address) : QString();
}

PageBody OnDemandPageSource::OpenBody(const QString &address)
{
    PageSource *loaded = sourceOnce();
    return loaded ? loaded->OpenBody(address) : PageBody();
}

PageSource *OnDemandPageSource::sourceOnce()
{
    if (!tried) {
        tried = true;
        if (auto make = reinterpret_cast<FrostwickPageSourceFactory>(module.resolve(FROSTWICK_DOWNLOAD_FACTORY))) {
            source.reset(make(FROSTWICK_VERSION));
            if (!source)
                qWarning("The download module belongs to another version of the program");
        }
    }
    return source.get();
}
