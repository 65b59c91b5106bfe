/*
 * Brings the stored settings into effect at start-up, with two fallbacks. loadOrRecover() first
 * tries a normal load; if that fails, the defaults are stored and read back through the same path.
 * If that fails as well, the defaults are set in memory alone and the trouble notice is given.
 */
#include "SettingsLoader.h"

#include "CheckState.h"
#include "OptionsModel.h"
#include "Settings.h"
#include "SettingsTroubleNotice.h"
#include "StartupOption.h"
#include "SettingsRead.h"
#include "StoredSettings.h"

SettingsLoader::SettingsLoader(SettingsStore &store, StartupOption &startup, OptionsModel &options,
                               Settings &settings, SettingsTroubleNotice &trouble)
    : store(store), startup(startup), options(options), settings(settings), trouble(trouble)
{
}

bool SettingsLoader::applyDefaults()
{
    using namespace StoredSettings;
    bool allWritten = true;
    // The write stands to the left of && so that it runs even after an earlier one failed; the
    // other way round, the first failure would skip the remaining defaults.
    for (const StoredSetting &setting : {Startup, PlaySong, ShowPopup, CheckDelay, SongLength, SongTitle})
        allWritten = writeDefault(store, setting) && allWritten;
    return allWritten;
}

bool SettingsLoader::loadSettings()
{
    if (!SettingsRead::readFillingBlanks(store, options, &startup))
        return false;
    return takeNumbers();
}

bool SettingsLoader::recoverWithDefaults()
{
    // The result is not needed, since reading the values back decides whether recovery worked.
    applyDefaults();
    if (SettingsRead::readInto(store, options, &startup) && takeNumbers())
        return true;
    useBuiltInDefaults();
    trouble.report();
    return false;
}

bool SettingsLoader::takeNumbers()
{
    // Takes the numbers from the options' fields, so a read must have filled those first.
    return settings.takeLoaded(options.fields());
}

void SettingsLoader::loadOrRecover()
{
    if (!loadSettings())
        recoverWithDefaults();
}

void SettingsLoader::useBuiltInDefaults()
{
    // Clearing the box runs its click action; against an unusable store its
    // writes fail quietly, and a Run entry written earlier in this start goes.
    startup.setState(CheckState::Cleared);
    options.useBuiltInDefaults();
    settings.useBuiltInDefaults();
}
