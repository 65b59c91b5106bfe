#pragma once

#include "AlertFakes.h"
#include "FakeClock.h"
#include "ModalAnswer.h"
#include "TestEnvironment.h"

#include "ActivityLog.h"
#include "Program.h"
#include "MainWindow.h"
#include "PageSource.h"
#ifndef _WIN32
#include "XdgPaths.h"
#endif

#include <QFile>
#include <QSettings>

#include <memory>

// One run of the whole program in its own folders: the real settings file,
// the real "Schools.txt" and the real widgets; the page source is the test's
// choice, and the notification area and the song player are recorders so
// nothing reaches the desktop.
struct ProgramRun {
    IsolatedEnvironment env;
    RecordingTrayIcon *area = nullptr;
    RecordingPlayer *player = nullptr;
    FakeClock *clock = nullptr;
    FakeEventPump *pump = nullptr;
    std::unique_ptr<Program> program;
    // Where the program believes it is installed (song file, Run entry).
    QString folder = QStringLiteral("/opt/frostwick");

    // With `fakeTime`, the log's timestamps and the pauses run on a fake
    // clock whose event rounds a test can hook; the program otherwise keeps
    // its real clock. `trayAvailable` says whether the desktop has a
    // notification area.
    Program &make(std::unique_ptr<PageSource> pages, bool fakeTime = false, bool trayAvailable = true)
    {
        ProgramServices s;
        s.pages = std::move(pages);
        if (fakeTime) {
            auto c = std::make_unique<FakeClock>();
            clock = c.get();
            auto e = std::make_unique<FakeEventPump>(*clock);
            pump = e.get();
            s.pump = std::move(e);
            s.clock = std::move(c);
        }
        auto a = std::make_unique<RecordingTrayIcon>();
        area = a.get();
        area->available = trayAvailable;
        s.trayIcon = std::move(a);
        auto p = std::make_unique<RecordingPlayer>();
        player = p.get();
        s.player = std::move(p);
        s.programFolder = [this] { return folder; };
        program = std::make_unique<Program>(std::move(s));
        return *program;
    }

    QString logText() const { return program->window().activityLog().toPlainText(); }

#ifndef _WIN32
    static QString settingsFile()
    {
        return XdgPaths::configHome() + QStringLiteral("/The Brindlecove/Frostwick.conf");
    }
#endif
};

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
