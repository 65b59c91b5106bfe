#include "settings/SettingsLoader.h"

#include "settings/CheckState.h"
#include "settings/Conversions.h"
#include "monitor/LiveSettings.h"
#include "settings/OptionsForm.h"
#include "settings/SettingsTroubleNotice.h"
#include "settings/StartupOption.h"
#include "settings/StoredSettings.h"
#include "settings/modRegistry.h"

SettingsLoader::SettingsLoader(modRegistry &registry, StartupOption &startup, OptionsForm &options,
                               LiveSettings &live, SettingsTroubleNotice &trouble)
    : registry(registry), startup(startup), options(options), live(live), trouble(trouble)
{
}

bool SettingsLoader::ApplyDefaults()
{
    using namespace StoredSettings;
    bool allWritten = true;
    for (const StoredSetting &setting : {Startup, PlaySong, ShowPopup, CheckDelay, SongLength, SongTitle})
        allWritten = writeDefault(registry, setting) && allWritten;
    return allWritten;
}

bool SettingsLoader::LoadSettings()
{
    if (!readSixIntoHolders())
        return false;
    fillBlanks();
    if (!readSixIntoHolders())
        return false;
    return setIntegers();
}

bool SettingsLoader::RecoverWithDefaults()
{
    ApplyDefaults();
    if (readSixIntoHolders() && setIntegers())
        return true;
    useBuiltInDefaults();
    trouble.report();
    return false;
}

bool SettingsLoader::readSixIntoHolders()
{
    using namespace StoredSettings;
    const auto startupState = Conversions::toCheckState(read(registry, Startup));
    if (!startupState)
        return false;
    startup.setState(*startupState);

    // The first access to the options: its load step runs here, and its failure is ours.
    if (!options.ensureCreated())
        return false;
    options.setTxtCheckingSeconds(read(registry, CheckDelay));
    const auto playSong = Conversions::toCheckState(read(registry, PlaySong));
    if (!playSong)
        return false;
    options.setChkPlaySong(*playSong);
    const auto showPopup = Conversions::toCheckState(read(registry, ShowPopup));
    if (!showPopup)
        return false;
    options.setChkShowPopup(*showPopup);
    options.setTxtSongLength(read(registry, SongLength));
    options.setTxtSongTitle(read(registry, SongTitle));
    return true;
}

void SettingsLoader::fillBlanks()
{
    using namespace StoredSettings;
    if (isBlank(options.txtSongLength()))
        writeDefault(registry, SongLength);
    if (isBlank(options.txtSongTitle()))
        writeDefault(registry, SongTitle);
    if (isBlank(options.txtCheckingSeconds()))
        writeDefault(registry, CheckDelay);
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
