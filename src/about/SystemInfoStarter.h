#pragma once

#include <QString>

#include <functional>
#include <optional>

class Messages;
class ProgramLauncher;

// Starts the system-information tool; when there is none, or it will not
// start, says so.
class SystemInfoStarter {
public:
    static QString unavailableText();
    static QString noticeTitle();

    // Where the tool is (systemInformationTool() in the program); asked anew at each start.
    using ToolFinder = std::function<std::optional<QString>()>;

    SystemInfoStarter(ToolFinder findTool, ProgramLauncher &launcher, Messages &messages);

    void startSysInfo();

private:
    ToolFinder findTool;
    ProgramLauncher &launcher;
    Messages &messages;
};
