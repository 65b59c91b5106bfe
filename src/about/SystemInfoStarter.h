#pragma once

#include "about/KeyValueReader.h"

#include <QString>

class ProgramLauncher;
class SystemKeys;

// Tells the user that there is no system-information tool to start.
class SystemInfoNotice {
public:
    virtual ~SystemInfoNotice() = default;
    virtual void showUnavailable() = 0;
};

// Finds the system-information tool through the keys where Windows records
// it, and starts it; when there is none, or it will not start, says so.
class SystemInfoStarter {
public:
    static QString unavailableText() { return QStringLiteral("System Information Is Unavailable At This Time"); }
    static QString noticeTitle() { return QStringLiteral("Frostwick"); }

    SystemInfoStarter(SystemKeys &keys, ProgramLauncher &launcher, SystemInfoNotice &notice);

    void StartSysInfo();

private:
    void startOrComplain(const QString &program);

    KeyValueReader reader;
    ProgramLauncher &launcher;
    SystemInfoNotice &notice;
};
