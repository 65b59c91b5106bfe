/*
 * Settles the address anew on each call: the environment's value if it passes a strict check,
 * otherwise the built-in one, which is returned unchecked.
 */
#include "ClosingsPageAddress.h"

#include <QUrl>

namespace {

bool isUsableAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();   // QUrl keeps schemes in lower case
    // A file address needs no host, so only its path must be present.
    if (scheme == QLatin1String("file"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

QString ClosingsPageAddress()
{
    const QString chosen = qEnvironmentVariable("FROSTWICK_CLOSINGS_URL");
    if (!chosen.isEmpty() && isUsableAddress(chosen))
        return chosen;
    return QStringLiteral(FROSTWICK_BUILTIN_CLOSINGS_URL);
}
