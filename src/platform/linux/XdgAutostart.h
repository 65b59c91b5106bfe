#pragma once

#include "Autostart.h"

// The log-on entry as the freedesktop autostart file XdgPaths::autostartFile().
class XdgAutostart final : public Autostart {
public:
    std::optional<QString> program() override;
    std::optional<QString> workingFolder() override;
    bool enable(const QString &program, const QString &workingFolder) override;
    bool disable() override;
};
