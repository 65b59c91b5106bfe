#pragma once

#include <QMutex>
#include <QString>
#include <QtGlobal>

// What the program tells a user or an administrator on standard error (a
// proxy that refused, a module that is missing, a save that failed, a later
// start turned away) also goes to a small file, because a program started
// from a menu or at log-on has nowhere to show standard error; on Windows it
// has none at all. The file keeps the last few hundred lines, each with its
// time, and is opened only when a line comes: a quiet run never makes it.
//
// Qt's message handler is one plain function for the process, so one log at
// a time is installed; the composition root owns it.
class DiagnosticsLog {
public:
    explicit DiagnosticsLog(QString filePath, int keptLines = 300);
    ~DiagnosticsLog();
    DiagnosticsLog(const DiagnosticsLog &) = delete;
    DiagnosticsLog &operator=(const DiagnosticsLog &) = delete;

    // From now on warnings and worse also go to the file; what they did
    // before (standard error, the debugger) goes on as it was.
    void install();

    void append(const QString &line);
    const QString &filePath() const { return path; }

    // An address's password never reaches the file: "scheme://user:secret@"
    // keeps the user and loses the rest.
    static QString withoutPasswords(QString line);

    // <state folder>/Frostwick/diagnostics.log: $XDG_STATE_HOME (or
    // ~/.local/state) on Linux, %LOCALAPPDATA% on Windows.
    static QString defaultFilePath();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
    void keepLastLines();

    QString path;
    int kept;
    QMutex lock;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};
