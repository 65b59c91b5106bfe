#pragma once

#include "platform/RegistryBackend.h"

// The registry on a freedesktop system. "HKCU\Software\<Org>\<App>\<Value>"
// is the key <Value> of QSettings(<Org>, <App>), i.e. the INI file
// <config home>/<Org>/<App>.conf; the program's Run entry is its autostart
// desktop entry <config home>/autostart/Frostwick.desktop, whose value is the
// program path. Every other path reads as missing and is not written.
//
// Each call opens the file, does its one thing, syncs and lets go, so other
// processes editing the file between calls are seen, and the config home is
// looked up anew each time.
class XdgRegistryBackend final : public RegistryBackend {
public:
    std::optional<QString> read(const QString &valuePath) override;
    bool write(const QString &valuePath, const QString &text) override;
    bool remove(const QString &valuePath) override;

    // $XDG_CONFIG_HOME, or ~/.config when it is unset or empty.
    static QString configHome();
    static QString autostartFilePath();
    // The INI file behind a settings path; empty for a path that is not one.
    static QString settingsFilePath(const QString &valuePath);
};
