/*
 * Reads, writes and checks settings through their rows in the table, which supply the value name,
 * default, kind and range. A failed read and a stored empty text look the same to callers, and
 * both count as blank.
 */
#include "StoredSettings.h"

#include "SettingsStore.h"
#include "Conversions.h"
#include "OptionsFields.h"

namespace StoredSettings {

QString read(SettingsStore &store, const StoredSetting &setting)
{
    return store.read(QLatin1String(setting.name)).value_or(QString());
}

bool write(SettingsStore &store, const StoredSetting &setting, const QString &text)
{
    return store.write(QLatin1String(setting.name), text);
}

bool writeDefault(SettingsStore &store, const StoredSetting &setting)
{
    return write(store, setting, QLatin1String(setting.defaultText));
}

bool isBlank(const QString &text)
{
    return text.isEmpty() || text == QLatin1String(" ");
}

void fillBlanks(SettingsStore &store, const OptionsFields &fields)
{
    if (isBlank(fields.songLengthText))
        writeDefault(store, SongLength);
    if (isBlank(fields.songTitleText))
        writeDefault(store, SongTitle);
    if (isBlank(fields.checkDelayText))
        writeDefault(store, CheckDelay);
}

} // namespace StoredSettings

namespace {

// The lower bound is always excluded, the upper one only if the row says so. CheckDelay has 9 and
// 61, both excluded: 9 fails, 10 and 60 pass, 61 fails. SongLength includes its upper bound, so
// 500 passes and 501 fails.
bool inRange(const SecondsRange &range, const QString &text)
{
    const auto number = DecimalNumber::parse(text);
    if (!number || !number->isAbove(range.above))
        return false;
    return range.upperIncluded ? !number->isAbove(range.upper) : number->isBelow(range.upper);
}

// Only the last four characters are compared, in lower case, so "A.MP3" passes. Whether the file
// exists is not checked.
bool isSongFileName(const QString &text)
{
    const QString ending = text.right(4).toLower();
    return ending == QLatin1String(".mp3") || ending == QLatin1String(".wma") || ending == QLatin1String(".wav");
}

} // namespace

namespace StoredSettings {

bool accepts(const StoredSetting &setting, const QString &text)
{
    switch (setting.kind) {
    case SettingKind::Seconds: return inRange(setting.range, text);
    case SettingKind::SongFile: return isSongFileName(text);
    case SettingKind::CheckBox: break;
    }
    return false;
}

// A default that is not a number, such as the song title's, gives 0.
qint16 defaultValue(const StoredSetting &setting)
{
    return Conversions::toInteger(QString::fromLatin1(setting.defaultText)).value_or(0);
}

} // namespace StoredSettings
