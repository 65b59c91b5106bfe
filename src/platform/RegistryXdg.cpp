#include "platform/RegistryXdg.h"

#include "platform/AutostartEntry.h"
#include "platform/RegistryPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

// The two kinds of value this backend knows, or neither.
struct Target {
    enum Kind { Unknown, Setting, RunEntry } kind = Unknown;
    QString file;
    QString key;
};

Target targetOf(const QString &valuePath)
{
    const auto parsed = parseRegistryValuePath(valuePath);
    if (!parsed || !parsed->isCurrentUser())
        return {};
    if (parsed->isProgramRunEntry())
        return {Target::RunEntry, XdgRegistryBackend::autostartFilePath(), {}};
    const QStringList &keys = parsed->keys;
    if (keys.size() != 3 || keys.at(0).compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return {};
    // QSettings reads both slashes as group separators; such a name would land in another group.
    if (parsed->valueName.contains(QLatin1Char('/')))
        return {};
    const QString file = XdgRegistryBackend::configHome() + QLatin1Char('/') + keys.at(1)
        + QLatin1Char('/') + keys.at(2) + QLatin1String(".conf");
    return {Target::Setting, file, parsed->valueName};
}

// A status that means the file was not usable. A format error found while
// loading still lets QSettings write a clean file, so writes accept it.
bool readFailed(const QSettings &settings) { return settings.status() != QSettings::NoError; }
bool writeFailed(const QSettings &settings) { return settings.status() == QSettings::AccessError; }

// A write QSettings cannot carry out stays pending in its process-wide cache
// of the file, and every later QSettings on that file retries it and reports
// AccessError, reading included: one refused write would make every good
// value in a read-only file unreadable. So a write that cannot succeed is
// refused before QSettings sees it. Opening for appending changes nothing in
// an existing file; a missing one is created where QSettings would create it.
bool canWrite(const QString &file)
{
    QFile probe(file);
    if (!probe.exists())
        QDir().mkpath(QFileInfo(file).path());
    return probe.open(QIODevice::WriteOnly | QIODevice::Append);
}

QString asText(const QVariant &value)
{
    // A hand-edited "a, b" comes back as a list; the user meant one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

} // namespace

QString XdgRegistryBackend::configHome()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QLatin1String("/.config");
}

QString XdgRegistryBackend::autostartFilePath()
{
    return configHome() + QLatin1String("/autostart/Frostwick.desktop");
}

QString XdgRegistryBackend::settingsFilePath(const QString &valuePath)
{
    const Target target = targetOf(valuePath);
    return target.kind == Target::Setting ? target.file : QString();
}

std::optional<QString> XdgRegistryBackend::read(const QString &valuePath)
{
    const Target target = targetOf(valuePath);
    switch (target.kind) {
    case Target::RunEntry:
        return AutostartEntry(target.file).read();
    case Target::Setting: {
        QSettings settings(target.file, QSettings::IniFormat);
        if (readFailed(settings) || !settings.contains(target.key))
            return std::nullopt;
        return asText(settings.value(target.key));
    }
    case Target::Unknown:
        break;
    }
    return std::nullopt;
}

bool XdgRegistryBackend::write(const QString &valuePath, const QString &text)
{
    const Target target = targetOf(valuePath);
    switch (target.kind) {
    case Target::RunEntry:
        return AutostartEntry(target.file).write(text);
    case Target::Setting: {
        if (!canWrite(target.file))
            return false;
        QSettings settings(target.file, QSettings::IniFormat);
        settings.setValue(target.key, text);
        settings.sync();
        return !writeFailed(settings);
    }
    case Target::Unknown:
        break;
    }
    return false;
}

bool XdgRegistryBackend::remove(const QString &valuePath)
{
    const Target target = targetOf(valuePath);
    switch (target.kind) {
    case Target::RunEntry:
        return AutostartEntry(target.file).remove();
    case Target::Setting: {
        QSettings settings(target.file, QSettings::IniFormat);
        if (!settings.contains(target.key))
            return !readFailed(settings);
        if (!canWrite(target.file))
            return false;
        settings.remove(target.key);
        settings.sync();
        return !writeFailed(settings);
    }
    case Target::Unknown:
        break;
    }
    return false;
}

std::unique_ptr<RegistryBackend> makePlatformRegistryBackend()
{
    return std::make_unique<XdgRegistryBackend>();
}
