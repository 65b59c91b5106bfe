#include "settings/SettingsLoader.h"

#include "monitor/CheckState.h"
#include "settings/Conversions.h"
#include "monitor/LiveSettings.h"
#include "settings/OptionsForm.h"
#include "settings/SettingsTroubleNotice.h"
#include "settings/StartupOption.h"
#include "settings/SettingsRead.h"
#include "settings/StoredSettings.h"

SettingsLoader::SettingsLoader(SettingsStore &store, StartupOption &startup, OptionsForm &options,
                               LiveSettings &live, SettingsTroubleNotice &trouble)
    : store(store), startup(startup), options(options), live(live), trouble(trouble)
{
}

bool SettingsLoader::ApplyDefaults()
{
    using namespace StoredSettings;
    bool allWritten = true;
    for (const StoredSetting &setting : {Startup, PlaySong, ShowPopup, CheckDelay, SongLength, SongTitle})
        allWritten = writeDefault(store, setting) && allWritten;
    return allWritten;
}

bool SettingsLoader::LoadSettings()
{
    if (!SettingsRead::readFillingBlanks(store, options, &startup))
        return false;
    return setIntegers();
}

bool SettingsLoader::RecoverWithDefaults()
{
    ApplyDefaults();
    if (SettingsRead::readInto(store, options, &startup) && setIntegers())
        return true;
    useBuiltInDefaults();
    trouble.report();
    return false;
}

bool SettingsLoader::setIntegers()
{
    const auto songLength = Conversions::toInteger(options.txtSongLength());
    if (!songLength)
        return false;
    live.SongLengthSeconds = *songLength;
    const auto checkDelay = Conversions::toInteger(options.txtCheckingSeconds());
    if (!checkDelay)
        return false;
    live.CheckDelaySeconds = *checkDelay;
    return true;
}

void SettingsLoader::useBuiltInDefaults()
{
    // Clearing the box runs its click action; against an unusable store its
    // writes fail quietly, and a Run entry written earlier in this start goes.
    startup.setState(CheckState::Cleared);
    options.useBuiltInDefaults();
    live.CheckDelaySeconds = Conversions::toInteger(QString::fromLatin1(StoredSettings::CheckDelay.defaultText)).value_or(60);
    live.SongLengthSeconds = Conversions::toInteger(QString::fromLatin1(StoredSettings::SongLength.defaultText)).value_or(60);
}
