#pragma once

#include "platform/Autostart.h"

// The log-on entry as the value "Frostwick" of the current user's key
// "HKCU\Software\Microsoft\Windows\Currentversion\Run", whose data is the
// program path as it stands.
class RunValueAutostart final : public Autostart {
public:
    std::optional<QString> program() override;
    bool enable(const QString &program, const QString &workingFolder) override;
    bool disable() override;
};
