#pragma once

#include "TestEnvironment.h"

#include "platform/RegistryXdg.h"
#include "monitor/LiveSettings.h"
#include "settings/MessagePresenter.h"
#include "settings/OptionsForm.h"
#include "settings/SettingsLoader.h"
#include "settings/SettingsTroubleNotice.h"
#include "settings/StartupOption.h"
#include "settings/StoredSettings.h"
#include "settings/modRegistry.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

// The real freedesktop store, with every write and delete noted in order as
// "write Startup=1", "write Run=<path>", "delete Run".
class RecordingBackend final : public RegistryBackend {
public:
    std::optional<QString> read(const QString &path) override { return real.read(path); }
    bool write(const QString &path, const QString &text) override
    {
        log << QStringLiteral("write %1=%2").arg(nameOf(path), text);
        return real.write(path, text);
    }
    bool remove(const QString &path) override
    {
        log << QStringLiteral("delete %1").arg(nameOf(path));
        return real.remove(path);
    }
    // Only the operations on the Run entry and the Startup value.
    QStringList startupLog() const
    {
        QStringList out;
        for (const QString &entry : log) {
            if (entry.contains(QLatin1String(" Run")) || entry.contains(QLatin1String(" Startup=")))
                out << entry;
        }
        return out;
    }
    QStringList log;

private:
    static QString nameOf(const QString &path)
    {
        if (path == StoredSettings::runEntryPath())
            return QStringLiteral("Run");
        return path.section(QLatin1Char('\\'), -1);
    }
    XdgRegistryBackend real;
};

class RecordingMessages final : public MessagePresenter {
public:
    struct Message {
        QString kind, title, text;
    };
    void information(const QString &title, const QString &text) override { shown.push_back({"information", title, text}); }
    void warning(const QString &title, const QString &text) override { shown.push_back({"warning", title, text}); }
    std::vector<Message> shown;
};

// One program's worth of settings objects over a private config folder.
struct SettingsFixture {
    // Messages are recorded unless another presenter (real message boxes) is given.
    explicit SettingsFixture(const QString &programPath = QStringLiteral("/opt/Frost wick/Frostwick"),
                             MessagePresenter *presenterOverride = nullptr)
        : presenter(presenterOverride ? *presenterOverride : messages), startup(registry, programPath)
    {
    }

    // The start-up as the main window runs it, settings part only.
    void startUp()
    {
        if (!loader.LoadSettings())
            loader.RecoverWithDefaults();
    }

    QString stored(const StoredSetting &setting) { return StoredSettings::read(registry, setting); }
    void store(const StoredSetting &setting, const QString &text) { StoredSettings::write(registry, setting, text); }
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
    void forgetLog() { backend.log.clear(); }

    IsolatedEnvironment env;
    RecordingBackend backend;
    modRegistry registry{backend};
    RecordingMessages messages;
    MessagePresenter &presenter;
    SettingsTroubleNotice trouble{presenter};
    LiveSettings live;
    StartupOption startup;
    OptionsForm options{registry, live, presenter, trouble};
    SettingsLoader loader{registry, startup, options, live, trouble};
};

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
