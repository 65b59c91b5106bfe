#pragma once

#include <QString>

class modRegistry;

// The six stored settings: their value names under the program's settings
// folder and their defaults, plus the Run entry that starts the program at
// log-on.
struct StoredSetting {
    const char *name;
    const char *defaultText;
};

namespace StoredSettings {

constexpr StoredSetting Startup{"Startup", "0"};
constexpr StoredSetting CheckDelay{"CheckDelay", "60"};
constexpr StoredSetting PlaySong{"PlaySong", "1"};
constexpr StoredSetting ShowPopup{"ShowPopup", "1"};
constexpr StoredSetting SongLength{"SongLength", "60"};
constexpr StoredSetting SongTitle{"SongTitle", "frostwick.wma"};

QString folderPath();                        // "HKCU\Software\The Brindlecove\Frostwick"
QString path(const StoredSetting &setting);  // folder + "\" + name
QString runEntryPath();                      // "HKCU\...\Run\Frostwick"

QString read(modRegistry &registry, const StoredSetting &setting);
bool write(modRegistry &registry, const StoredSetting &setting, const QString &text);
bool writeDefault(modRegistry &registry, const StoredSetting &setting);

// Text a blank fill replaces: empty, or exactly one space.
bool isBlank(const QString &text);

} // namespace StoredSettings
