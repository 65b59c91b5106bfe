#include "DiagnosticsLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The installed log, for Qt's handler, which takes no context of its own.
DiagnosticsLog *installedLog = nullptr;

// Lines run to a hundred characters or so: past this the file is cut back to
// the kept lines, so it is rewritten once in a while, not at every line.
constexpr qint64 BytesPerKeptLine = 160;

} // namespace

DiagnosticsLog::DiagnosticsLog(QString filePath, int keptLines) : path(std::move(filePath)), kept(std::max(1, keptLines)) {}

DiagnosticsLog::~DiagnosticsLog()
{
    if (installed && installedLog == this) {
        qInstallMessageHandler(previous);
        installedLog = nullptr;
    }
}

void DiagnosticsLog::install()
{
    if (installed)
        return;
    installedLog = this;
    previous = qInstallMessageHandler(&DiagnosticsLog::handle);
    installed = true;
}

void DiagnosticsLog::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    DiagnosticsLog *log = installedLog;
    if (log && type != QtDebugMsg && type != QtInfoMsg)
        log->append(message);
    if (log && log->previous)
        log->previous(type, context, message);
}

QString DiagnosticsLog::withoutPasswords(QString line)
{
    static const QRegularExpression credentials(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^/\\s:@]*):[^/\\s@]*@"));
    return line.replace(credentials, QStringLiteral("\\1@"));
}

void DiagnosticsLog::append(const QString &line)
{
    const QString stamped = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ')
        + withoutPasswords(line).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n');
    QMutexLocker guard(&lock);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;   // nowhere to keep it: standard error still has it
    file.write(stamped.toUtf8());
    const bool overLong = file.size() > kept * BytesPerKeptLine;
    file.close();
    if (overLong)
        keepLastLines();
}

void DiagnosticsLog::keepLastLines()
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() <= kept)
        return;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    for (qsizetype i = lines.size() - kept; i < lines.size(); ++i)
        out.write(lines[i] + '\n');
    out.commit();
}

QString DiagnosticsLog::defaultFilePath()
{
#ifdef Q_OS_WIN
    const QString state = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);   // %LOCALAPPDATA%
#else
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QLatin1String("/.local/state");
#endif
    return state + QLatin1String("/Frostwick/diagnostics.log");
}
