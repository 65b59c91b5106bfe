#pragma once

#include <QString>
#include <QtGlobal>

class SettingsStore;
struct OptionsFields;

// What a stored setting holds: a check box state (0 cleared, 1 checked,
// 2 dimmed), a number of seconds written in decimal, or a song file name.
enum class SettingKind { CheckBox, Seconds, SongFile };

// The numbers the options window accepts for a number of seconds: above
// `above`, and below `upper` (or at most `upper`, when it is included). The
// bounds apply to the number as typed, before it is rounded.
struct SecondsRange {
    qint64 above;
    qint64 upper;
    bool upperIncluded;
};

// One stored setting: its value name in the program's settings store, its
// default, what it holds, and for a number the range it must lie in.
struct StoredSetting {
    const char *name;
    const char *defaultText;
    SettingKind kind;
    SecondsRange range;
};

namespace StoredSettings {

// The six, in the order the start-up reads them.
inline constexpr StoredSetting table[] = {
    {"Startup", "0", SettingKind::CheckBox, {}},
    {"CheckDelay", "60", SettingKind::Seconds, {9, 61, false}},
    {"PlaySong", "1", SettingKind::CheckBox, {}},
    {"ShowPopup", "1", SettingKind::CheckBox, {}},
    {"SongLength", "60", SettingKind::Seconds, {9, 500, true}},
    {"SongTitle", "frostwick.wma", SettingKind::SongFile, {}},
};

inline constexpr const StoredSetting &Startup = table[0];
inline constexpr const StoredSetting &CheckDelay = table[1];
inline constexpr const StoredSetting &PlaySong = table[2];
inline constexpr const StoredSetting &ShowPopup = table[3];
inline constexpr const StoredSetting &SongLength = table[4];
inline constexpr const StoredSetting &SongTitle = table[5];

// The program's rule for failures: a read that fails gives the empty text, a
// write that fails is ignored (the answer says whether it worked, for the few
// callers that want to know).
QString read(SettingsStore &store, const StoredSetting &setting);
bool write(SettingsStore &store, const StoredSetting &setting, const QString &text);
bool writeDefault(SettingsStore &store, const StoredSetting &setting);

// Text a blank fill replaces: empty, or exactly one space.
bool isBlank(const QString &text);

// Stores the default of each of SongLength, SongTitle and CheckDelay (in that
// order) whose field is blank.
void fillBlanks(SettingsStore &store, const OptionsFields &fields);

// Whether the options window takes `text` for the setting: a number in its
// range, or a song file name (.mp3, .wma or .wav, in any case). A check box
// state is never typed, so no text is taken for one.
bool accepts(const StoredSetting &setting, const QString &text);

// The setting's default as the program holds it: a check box state or a
// number of seconds.
qint16 defaultValue(const StoredSetting &setting);

} // namespace StoredSettings
