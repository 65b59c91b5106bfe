/*
 * Test support that runs the settings code against the platform's real store and log-on entry
 * inside an isolated environment, and keeps a record of what it did. The two recorders put an
 * entry in one shared journal and then hand the call to the real object, so the journal shows the
 * order of changes across both. Reads pass through without an entry. Messages are captured in a
 * list instead of being shown, unless the test supplies its own presenter. A test usually prepares
 * values, clears the journal, runs the start-up or the options, then compares journal, messages
 * and stored values.
 */
#pragma once

#include "TestEnvironment.h"

#include "Autostart.h"
#include "SettingsStore.h"
#ifndef _WIN32
#include "XdgAutostart.h"
#include "XdgPaths.h"
#include "XdgSettingsStore.h"
#endif
#include "Messages.h"
#include "OptionsModel.h"
#include "Settings.h"
#include "SettingsLoader.h"
#include "SettingsTroubleNotice.h"
#include "StartupOption.h"
#include "StoredSettings.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

// The real settings store and log-on entry, with a journal of every change
// in the order made: "write <name>=<text>", "delete <name>", and "write Run=<program>"
// and "delete Run" for the log-on entry.
struct SettingsJournal {
    QStringList log;
};

// Holds the journal by reference, so the journal must outlive it.
class RecordingStore final : public SettingsStore {
public:
    explicit RecordingStore(SettingsJournal &journal) : journal(journal) {}
    std::optional<QString> read(const QString &name) override { return real->read(name); }
    bool write(const QString &name, const QString &text) override
    {
        // The entry is made before the real call, so a write that fails is in the journal too; the
        // caller still gets the real result.
        journal.log << QStringLiteral("write %1=%2").arg(name, text);
        return real->write(name, text);
    }
    bool remove(const QString &name) override
    {
        journal.log << QStringLiteral("delete %1").arg(name);
        return real->remove(name);
    }

private:
    SettingsJournal &journal;
    std::unique_ptr<SettingsStore> real = makeSettingsStore();
};

class RecordingAutostart final : public Autostart {
public:
    explicit RecordingAutostart(SettingsJournal &journal) : journal(journal) {}
    std::optional<QString> program() override { return real->program(); }
    std::optional<QString> workingFolder() override { return real->workingFolder(); }
    bool enable(const QString &program, const QString &workingFolder) override
    {
        // Only the program goes into the journal. The working folder is passed on, and a test that
        // cares about it has to ask workingFolder().
        journal.log << QStringLiteral("write Run=%1").arg(program);
        return real->enable(program, workingFolder);
    }
    bool disable() override
    {
        journal.log << QStringLiteral("delete Run");
        return real->disable();
    }

private:
    SettingsJournal &journal;
    std::unique_ptr<Autostart> real = makeAutostart();
};

class RecordingMessages final : public Messages {
public:
    struct Message {
        QString kind, title, text;
    };
    void tell(Kind kind, const QString &title, const QString &text) override
    {
        shown.push_back({kindName(kind), title, text});
    }
    // Recorded just like tell(), so a test can't tell from the list which of the two was called.
    void post(Kind kind, const QString &title, const QString &text) override { tell(kind, title, text); }
    bool ask(const QString &title, const QString &text) override
    {
        // Questions go into the same list under a kind of their own, which kindName() never
        // returns. The answer is yes every time, so code under test takes the path of a user who
        // agrees.
        shown.push_back({"question", title, text});
        return true;
    }
    static QString kindName(Kind kind)
    {
        // There is no default label, so a compiler that checks enum switches can point out a Kind
        // added later. Plain leaves the switch and gets the final return.
        switch (kind) {
        case Kind::Information: return QStringLiteral("information");
        case Kind::Warning: return QStringLiteral("warning");
        case Kind::Error: return QStringLiteral("error");
        case Kind::Plain: break;
        }
        return QStringLiteral("plain");
    }
    std::vector<Message> shown;
};

// One program's worth of settings objects over a private config folder.
struct SettingsFixture {
    // Messages are recorded unless another presenter (real message boxes) is given.
    explicit SettingsFixture(const QString &programPath = QStringLiteral("/opt/Frost wick/Frostwick"),
                             Messages *presenterOverride = nullptr)
        : presenter(presenterOverride ? *presenterOverride : messages), startup(settingsStore, autostart, programPath, programPath.section(QLatin1Char('/'), 0, -2))
    {
    }

    // The start-up as the main window runs it, settings part only.
    void startUp() { loader.loadOrRecover(); }

    QString stored(const StoredSetting &setting) { return StoredSettings::read(settingsStore, setting); }
    void store(const StoredSetting &setting, const QString &text) { StoredSettings::write(settingsStore, setting, text); }
    // Needs at least six texts, in the order that storedAll() returns and defaults() uses. The
    // values go through the recording store, so call forgetLog() afterwards if only later changes
    // matter.
    void storeAll(const QStringList &sixInTableOrder)
    {
        const StoredSetting order[] = {StoredSettings::Startup, StoredSettings::CheckDelay, StoredSettings::PlaySong,
                                       StoredSettings::ShowPopup, StoredSettings::SongLength, StoredSettings::SongTitle};
        for (int i = 0; i < 6; ++i)
            store(order[i], sixInTableOrder.at(i));
    }
    // Startup, CheckDelay, PlaySong, ShowPopup, SongLength, SongTitle.
    QStringList storedAll()
    {
        return {stored(StoredSettings::Startup), stored(StoredSettings::CheckDelay), stored(StoredSettings::PlaySong),
                stored(StoredSettings::ShowPopup), stored(StoredSettings::SongLength), stored(StoredSettings::SongTitle)};
    }
    static QStringList defaults() { return {"0", "60", "1", "1", "60", "frostwick.wma"}; }

    QString settingsFile() const { return env.configHome() + QStringLiteral("/The Brindlecove/Frostwick.conf"); }
    QString autostartFile() const { return env.configHome() + QStringLiteral("/autostart/Frostwick.desktop"); }
    void forgetLog() { journal.log.clear(); }
    // Picks out the entries about starting at log-on, in their original order: "write Run=/opt/x",
    // "delete Run" and "write Startup=1" match, "write CheckDelay=60" doesn't. The leading space
    // ties the match to the start of a name.
    QStringList startupLog() const
    {
        QStringList out;
        for (const QString &entry : journal.log) {
            if (entry.contains(QLatin1String(" Run")) || entry.contains(QLatin1String(" Startup=")))
                out << entry;
        }
        return out;
    }

    // Members are built in the order declared here and destroyed in reverse. The environment comes
    // first so that it is in place before the real store and log-on entry are made, and outlasts
    // them. Each later member takes references to earlier ones, so keep this order.
    IsolatedEnvironment env;
    SettingsJournal journal;
    RecordingStore settingsStore{journal};
    RecordingAutostart autostart{journal};
    RecordingMessages messages;
    // Refers to the member above or to the presenter given to the constructor. In the second case
    // the list of messages gets nothing from the objects below, and that presenter must outlive
    // the fixture.
    Messages &presenter;
    SettingsTroubleNotice trouble{presenter};
    Settings inEffect{settingsStore};
    StartupOption startup;
    OptionsModel options{settingsStore, inEffect, presenter, trouble};
    SettingsLoader loader{settingsStore, startup, options, inEffect, trouble};
};

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the missing parent folders first, since opening a file for writing doesn't. The
    // section from 0 to -2 drops the last part of the path: "/a/b/c.conf" gives "/a/b".
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
