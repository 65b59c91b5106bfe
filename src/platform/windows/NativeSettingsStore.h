#pragma once

#include "SettingsStore.h"

// The settings as string values (REG_SZ) of the current user's registry key
// "HKCU\Software\The Brindlecove\Frostwick", through QSettings' native format.
class NativeSettingsStore final : public SettingsStore {
public:
    std::optional<QString> read(const QString &name) override;
    bool write(const QString &name, const QString &text) override;
    bool remove(const QString &name) override;
};
