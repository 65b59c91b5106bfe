#pragma once

// The sound server of tests/support/desktop-session, as the song tests see
// it: its playback streams, picked out by this process's id with pactl.

#include "DesktopProcess.h"

#include <QCoreApplication>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace SoundServer {

struct Stream {
    bool corked = false;
};

// The playback streams this process has open in the sound server.
inline QList<Stream> ourStreams()
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString listing = commandOutput(QStringLiteral("pactl"), {"list", "sink-inputs"});
    QList<Stream> streams;
    for (const QString &block : listing.split(QRegularExpression(QStringLiteral("\\n(?=Sink Input #)")))) {
        if (!block.contains(QStringLiteral("application.process.id = \"%1\"").arg(pid)))
            continue;
        streams.append(Stream{block.contains(QStringLiteral("Corked: yes"))});
    }
    return streams;
}

// One uncorked stream of ours, read from a single listing: the server's
// listing can change between two looks.
inline bool onePlayingStream()
{
    const QList<Stream> streams = ourStreams();
    return streams.size() == 1 && !streams.first().corked;
}

// Why the sound server of tests/support/desktop-session cannot be used, or
// "" when it answers.
inline QString soundServerProblem()
{
    const QString server = qEnvironmentVariable("PULSE_SERVER");
    if (server.isEmpty()) {
        const QString failed = qEnvironmentVariable("FROSTWICK_SOUND_SERVER_ERROR");
        if (!failed.isEmpty())
            return QStringLiteral("the sound server of tests/support/desktop-session did not start: ") + failed;
        return QStringLiteral("no sound server: PULSE_SERVER is not set; run under tests/support/desktop-session "
                              "(scripts/test does)");
    }
    if (!DesktopProcess::installed(QStringLiteral("pactl")))
        return QStringLiteral("needs pactl (scripts/install-deps --test)");
    if (commandOutput(QStringLiteral("pactl"), {"info"}).isEmpty())
        return QStringLiteral("the sound server at PULSE_SERVER=%1 does not answer `pactl info`").arg(server);
    return QString();
}

} // namespace SoundServer
