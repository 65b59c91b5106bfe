/*
 * Splits a registry path at its backslashes and recognises the current user's root and the
 * program's Run entry. Parsing keeps the text as written; the checks made on the result ignore
 * case.
 */
#include "platform/RegistryPath.h"

#include <iterator>

namespace {

bool sameText(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

bool RegistryValuePath::isCurrentUser() const
{
    return sameText(root, "HKCU") || sameText(root, "HKEY_CURRENT_USER");
}

bool RegistryValuePath::isProgramRunEntry() const
{
    static const char *const runKeys[] = {"Software", "Microsoft", "Windows", "CurrentVersion", "Run"};
    // The count is checked first, so the loop below cannot index past runKeys.
    if (!isCurrentUser() || keys.size() != int(std::size(runKeys)))
        return false;
    for (int i = 0; i < keys.size(); ++i) {
        if (!sameText(keys.at(i), runKeys[i]))
            return false;
    }
    return sameText(valueName, "Frostwick");
}

std::optional<RegistryValuePath> parseRegistryValuePath(const QString &path)
{
    QStringList parts = path.split(QLatin1Char('\\'));
    // "HKCU\Value" is the shortest form that passes, with no keys between root and name.
    if (parts.size() < 2)
        return std::nullopt;
    for (const QString &part : parts) {
        if (part.isEmpty())
            return std::nullopt;
    }
    RegistryValuePath result;
    result.root = parts.takeFirst();
    result.valueName = parts.takeLast();
    result.keys = parts;
    return result;
}
