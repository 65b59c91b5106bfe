#pragma once

#include "SettingsStore.h"

// The settings as the INI file XdgPaths::settingsFile(), one key per value.
class XdgSettingsStore final : public SettingsStore {
public:
    std::optional<QString> read(const QString &name) override;
    bool write(const QString &name, const QString &text) override;
    bool remove(const QString &name) override;
};
