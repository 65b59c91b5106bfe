#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A helper program a desktop test starts (a tray host, a notification
// daemon). It runs under `timeout`, so it ends by itself even if the test
// dies, and it is ended by its own process id when the object goes away.
class DesktopProcess {
public:
    static constexpr int LifetimeSeconds = 120;

    DesktopProcess() = default;
    DesktopProcess(const DesktopProcess &) = delete;
    DesktopProcess &operator=(const DesktopProcess &) = delete;
    ~DesktopProcess() { stop(); }

    static bool installed(const QString &program)
    {
        return !QStandardPaths::findExecutable(program).isEmpty();
    }

    bool start(const QString &program, const QStringList &arguments)
    {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // No accessibility bus for a GTK helper: it would start one of its own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("timeout"),
                      QStringList{QStringLiteral("-k"), QStringLiteral("5"), QString::number(LifetimeSeconds), program}
                          + arguments);
        return process.waitForStarted(5000);
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();   // `timeout` passes the signal on to the program
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    bool running() const { return process.state() == QProcess::Running; }

private:
    QProcess process;
};

// Runs a short command to its end and gives its standard output ("" when it
// failed to start, did not finish within the time or exited with an error).
inline QString commandOutput(const QString &program, const QStringList &arguments, int timeoutMs = 5000)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs a short command to its end: whether it exited with 0 in time.
inline bool commandSucceeds(const QString &program, const QStringList &arguments, int timeoutMs = 5000)
{
    QProcess p;
    p.start(program, arguments);
    const bool finished = p.waitForFinished(timeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(1000);
    }
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
