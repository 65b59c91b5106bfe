/*
 * Reads, writes and removes single registry values given by their full path. Each operation first
 * passes the path through nativeKeyOf(), which splits it into a key and a value name or refuses
 * it, and then opens a QSettings on that key for the one call. A refused path touches nothing in
 * the registry.
 */
#include "platform/windows/RegistryWindows.h"

#include "platform/RegistryPath.h"

#include <QSettings>
#include <QVariant>

namespace {

struct NativeKey {
    QString key;     // "HKEY_CURRENT_USER\Software\..." without the value name
    QString value;
};

// Joins the parsed keys again below the long root name: keys "Software" and "Demo" with value
// "Level" give "HKEY_CURRENT_USER\Software\Demo" and "Level". A value directly below the root is
// refused, as there is no key to open.
std::optional<NativeKey> nativeKeyOf(const QString &valuePath)
{
    const auto parsed = parseRegistryValuePath(valuePath);
    if (!parsed || !parsed->isCurrentUser() || parsed->keys.isEmpty())
        return std::nullopt;
    // QSettings treats a slash in a value name as a group separator.
    if (parsed->valueName.contains(QLatin1Char('/')))
        return std::nullopt;
    return NativeKey{QLatin1String("HKEY_CURRENT_USER\\") + parsed->keys.join(QLatin1Char('\\')),
                     parsed->valueName};
}

} // namespace

std::optional<QString> WindowsRegistryBackend::read(const QString &valuePath)
{
    const auto target = nativeKeyOf(valuePath);
    if (!target)
        return std::nullopt;
    QSettings settings(target->key, QSettings::NativeFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(target->value))
        return std::nullopt;
    return settings.value(target->value).toString();
}

bool WindowsRegistryBackend::write(const QString &valuePath, const QString &text)
{
    const auto target = nativeKeyOf(valuePath);
    if (!target)
        return false;
    QSettings settings(target->key, QSettings::NativeFormat);
    settings.setValue(target->value, text);   // a QString is stored as REG_SZ
    // Forces the write out now, so that the status below covers it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool WindowsRegistryBackend::remove(const QString &valuePath)
{
    const auto target = nativeKeyOf(valuePath);
    if (!target)
        return false;
    QSettings settings(target->key, QSettings::NativeFormat);
    // Removing a missing value succeeds as long as the key itself was accessible.
    if (!settings.contains(target->value))
        return settings.status() == QSettings::NoError;
    settings.remove(target->value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::unique_ptr<RegistryBackend> makePlatformRegistryBackend()
{
    return std::make_unique<WindowsRegistryBackend>();
}
