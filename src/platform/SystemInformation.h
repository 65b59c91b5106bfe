#pragma once

#include <QString>

#include <optional>

// The desktop's system-information tool, to be started from the about box:
// its path, or nothing when there is none.
std::optional<QString> systemInformationTool();
