#pragma once

#include "platform/RegistryBackend.h"

// The current user's registry itself, through QSettings' native format.
// Only HKCU paths are served; others read as missing and are not written.
class WindowsRegistryBackend final : public RegistryBackend {
public:
    std::optional<QString> read(const QString &valuePath) override;
    bool write(const QString &valuePath, const QString &text) override;
    bool remove(const QString &valuePath) override;
};
