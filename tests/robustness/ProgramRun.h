#pragma once

#include "AlertFakes.h"
#include "FakeClock.h"
#include "TestEnvironment.h"

#include "log/ActivityLog.h"
#include "mainwindow/MainWindow.h"
#include "platform/PageSource.h"
#include "platform/RegistryXdg.h"

#include <QFile>
#include <QSettings>

#include <memory>

// One run of the whole program in its own folders: the real settings file,
// the real "Schools.txt" and the real widgets; the page source is the test's
// choice, and the notification area and the song player are recorders so
// nothing reaches the desktop.
struct ProgramRun {
    IsolatedEnvironment env;
    RecordingNotificationArea *area = nullptr;
    RecordingPlayer *player = nullptr;
    FakeClock *clock = nullptr;
    std::unique_ptr<MainWindow> window;

    // With `fakeTime`, the log's timestamps and the pauses run on a fake
    // clock; the program otherwise keeps its real clock.
    MainWindow &make(std::unique_ptr<PageSource> pages, bool fakeTime = false)
    {
        ProgramServices s;
        s.pages = std::move(pages);
        if (fakeTime) {
            auto c = std::make_unique<FakeClock>();
            clock = c.get();
            s.pump = std::make_unique<FakeEventPump>(*clock);
            s.clock = std::move(c);
        }
        auto a = std::make_unique<RecordingNotificationArea>();
        area = a.get();
        s.notificationArea = std::move(a);
        auto p = std::make_unique<RecordingPlayer>();
        player = p.get();
        s.player = std::move(p);
        s.programFolder = [] { return QStringLiteral("/opt/frostwick"); };
        window = std::make_unique<MainWindow>(std::move(s));
        return *window;
    }

    QString logText() const { return window->activityLog().toPlainText(); }

    static QString settingsFile()
    {
        return XdgRegistryBackend::configHome() + QStringLiteral("/The Brindlecove/Frostwick.conf");
    }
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
