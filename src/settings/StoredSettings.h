#pragma once

#include <QString>

class SettingsStore;

// The six stored settings: their value names in the program's settings
// store and their defaults.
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

// The program's rule for failures: a read that fails gives the empty text, a
// write that fails is ignored (the answer says whether it worked, for the few
// callers that want to know).
QString read(SettingsStore &store, const StoredSetting &setting);
bool write(SettingsStore &store, const StoredSetting &setting, const QString &text);
bool writeDefault(SettingsStore &store, const StoredSetting &setting);

// Text a blank fill replaces: empty, or exactly one space.
bool isBlank(const QString &text);

} // namespace StoredSettings
