#pragma once

// Lets the installer and the uninstaller see that the program runs, so they
// can ask the user to end it before they replace or remove files that a
// running copy holds open. Held for as long as the object lives.
//
// On Windows this is the named mutex "Frostwick.Running" in the global
// namespace (every user session's copies count: they all run the one
// installed program), or in the session's own when the global one cannot be
// made; packaging/windows/frostwick.nsi looks for both names. Elsewhere the
// package manager replaces files a program holds without harm, and it does
// nothing.
class RunningMark final {
public:
    RunningMark();
    ~RunningMark();
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;

private:
    // The mutex's handle; unused where the mark does nothing.
    [[maybe_unused]] void *handle = nullptr;
};
