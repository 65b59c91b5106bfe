#pragma once

#include <QString>

// Where a freedesktop system keeps the program's settings and its log-on
// entry. Looked up anew at each call, so a changed XDG_CONFIG_HOME counts.
namespace XdgPaths {
// $XDG_CONFIG_HOME, or ~/.config when it is unset or empty.
QString configHome();
// <config home>/The Brindlecove/Frostwick.conf
QString settingsFile();
// <config home>/autostart/Frostwick.desktop
QString autostartFile();
}
