#pragma once

#include <QString>

#include <memory>
#include <optional>

// Starting the program when the user logs on. Failures answer false.
class Autostart {
public:
    virtual ~Autostart() = default;

    // The program the log-on entry starts; nothing when there is none.
    virtual std::optional<QString> program() = 0;
    bool isEnabled() { return program().has_value(); }
    // The folder the log-on entry starts the program in; nothing when there
    // is no entry or it names none.
    virtual std::optional<QString> workingFolder() = 0;

    // Makes (or replaces) the entry. `workingFolder` is where the program is
    // to run at log-on: the folder it ran in when the entry was written, where
    // its school list is.
    virtual bool enable(const QString &program, const QString &workingFolder) = 0;
    // Succeeds when the entry is gone afterwards, also when there was none.
    virtual bool disable() = 0;
};

// The log-on entry of the platform the program was built for.
std::unique_ptr<Autostart> makeAutostart();
