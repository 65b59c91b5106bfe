#pragma once

#include "Autostart.h"

// The log-on entry as the value "Frostwick" of the current user's key
// "HKCU\Software\Microsoft\Windows\CurrentVersion\Run". Its data is the quoted
// program path and the folder the program is to run in (RunEntryCommand):
// Windows starts these programs in the system folder.
class RunValueAutostart final : public Autostart {
public:
    std::optional<QString> program() override;
    std::optional<QString> workingFolder() override;
    bool enable(const QString &program, const QString &workingFolder) override;
    bool disable() override;
};
