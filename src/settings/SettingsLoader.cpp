#include "settings/SettingsLoader.h"

#include "monitor/CheckState.h"
#include "settings/Conversions.h"
#include "monitor/LiveSettings.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsTroubleNotice.h"
#include "settings/StartupOption.h"
#include "settings/SettingsRead.h"
#include "settings/StoredSettings.h"

SettingsLoader::SettingsLoader(SettingsStore &store, StartupOption &startup, OptionsModel &options,
                               LiveSettings &live, SettingsTroubleNotice &trouble)
    : store(store), startup(startup), options(options), live(live), trouble(trouble)
{
}

bool SettingsLoader::applyDefaults()
{
    using namespace StoredSettings;
    bool allWritten = true;
    for (const StoredSetting &setting : {Startup, PlaySong, ShowPopup, CheckDelay, SongLength, SongTitle})
        allWritten = writeDefault(store, setting) && allWritten;
    return allWritten;
}

bool SettingsLoader::loadSettings()
{
    if (!SettingsRead::readFillingBlanks(store, options, &startup))
        return false;
    return setIntegers();
}

bool SettingsLoader::recoverWithDefaults()
{
    applyDefaults();
    if (SettingsRead::readInto(store, options, &startup) && setIntegers())
        return true;
    useBuiltInDefaults();
    trouble.report();
    return false;
}

bool SettingsLoader::setIntegers()
{
    const auto songLength = Conversions::toInteger(options.songLengthText());
    if (!songLength)
        return false;
    live.songLengthSeconds = *songLength;
    const auto checkDelay = Conversions::toInteger(options.checkDelayText());
    if (!checkDelay)
        return false;
    live.checkDelaySeconds = *checkDelay;
    return true;
}

void SettingsLoader::useBuiltInDefaults()
{
    // Clearing the box runs its click action; against an unusable store its
    // writes fail quietly, and a Run entry written earlier in this start goes.
    startup.setState(CheckState::Cleared);
    options.useBuiltInDefaults();
    live.checkDelaySeconds = Conversions::toInteger(QString::fromLatin1(StoredSettings::CheckDelay.defaultText)).value_or(60);
    live.songLengthSeconds = Conversions::toInteger(QString::fromLatin1(StoredSettings::SongLength.defaultText)).value_or(60);
}
