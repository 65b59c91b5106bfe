/*
 * Answers the three registry calls from a single simulated key, whose PATH value is the first
 * candidate program found. openKey() hands out the same constant handle each time and counts it;
 * queryValue() and closeKey() accept that handle only while the count is above zero, so each
 * successful open needs its own close. The program is looked up anew at each query.
 */
#include "platform/SystemKeysLinux.h"

#include <QStandardPaths>

#include <cstring>

namespace {

// Registry names compare without regard to case.
bool sameName(const QByteArray &a, const char *b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Not zero, so a Key still at zero is refused as invalid.
constexpr SystemKeys::Key SystemInformationKey = 1;

} // namespace

LinuxSystemKeys::LinuxSystemKeys(QStringList candidates)
    : candidates(std::move(candidates))
{
}

QStringList LinuxSystemKeys::defaultCandidates()
{
    // Programs that show the hardware and the operating system, the job of
    // the Windows tool, before task managers that show mostly processes.
    return {
        QStringLiteral("hardinfo2"),
        QStringLiteral("hardinfo"),
        QStringLiteral("kinfocenter"),
        QStringLiteral("lshw-gtk"),
        QStringLiteral("gnome-system-monitor"),
        QStringLiteral("plasma-systemmonitor"),
        QStringLiteral("xfce4-taskmanager"),
        QStringLiteral("lxtask"),
        QStringLiteral("mate-system-monitor"),
    };
}

QString LinuxSystemKeys::systemInformationProgram() const
{
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

SystemKeys::Status LinuxSystemKeys::openKey(quint32 root, const QByteArray &keyName, quint32, Key &key)
{
    // The whole name must match, so the parent keys are not found either; the access mask plays no
    // part.
    if (root != LocalMachine || !sameName(keyName, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"))
        return NotFound;
    key = SystemInformationKey;
    ++openCount;
    return Success;
}

SystemKeys::Status LinuxSystemKeys::queryValue(Key key, const QByteArray &valueName, quint32 &type,
                                               char *data, quint32 &size)
{
    if (key != SystemInformationKey || openCount == 0)
        return InvalidHandle;
    if (!sameName(valueName, "PATH"))
        return NotFound;
    const QString program = systemInformationProgram();
    if (program.isEmpty())
        return NotFound;

    QByteArray bytes = program.toLocal8Bit();
    // The NUL counts towards the size, as in a registry string: "/usr/bin/hardinfo" has 17
    // characters and needs 18 bytes.
    bytes.append('\0');
    type = TypeString;
    const auto needed = static_cast<quint32>(bytes.size());
    // Without a buffer the call only asks for the size, which is a success.
    if (!data) {
        size = needed;
        return Success;
    }
    // Nothing is copied when the room is too short; the caller gets the size to retry with.
    if (needed > size) {
        size = needed;
        return MoreData;
    }
    std::memcpy(data, bytes.constData(), needed);
    size = needed;
    return Success;
}

SystemKeys::Status LinuxSystemKeys::closeKey(Key key)
{
    if (key != SystemInformationKey || openCount == 0)
        return InvalidHandle;
    --openCount;
    return Success;
}

std::unique_ptr<SystemKeys> createSystemKeys()
{
    return std::make_unique<LinuxSystemKeys>();
}
