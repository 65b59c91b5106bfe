#pragma once

#include <QString>

// Starts another program in its own normal window, detached from this one.
// The program is named by its path and gets no arguments; it is never handed
// to a shell.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // False when the program could not be started.
    virtual bool start(const QString &program) = 0;
};

class DetachedProgramLauncher final : public ProgramLauncher {
public:
    bool start(const QString &program) override;
};
