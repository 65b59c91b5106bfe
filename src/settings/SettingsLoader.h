#pragma once

class OptionsModel;
class SettingsTroubleNotice;
class StartupOption;
class SettingsStore;
struct LiveSettings;

// Puts the stored settings into the live holders at start-up, and puts the
// defaults back when that fails.
//
// The main window's start-up runs loadSettings() as its first step; if that
// or any later step fails, it runs recoverWithDefaults() and then the rest of
// its steps again.
class SettingsLoader {
public:
    SettingsLoader(SettingsStore &store, StartupOption &startup, OptionsModel &options,
                   LiveSettings &live, SettingsTroubleNotice &trouble);

    // Writes the six defaults: Startup, PlaySong, ShowPopup, CheckDelay,
    // SongLength, SongTitle. False when any write failed.
    bool applyDefaults();

    // Read the six into their holders, fill blanks in the store, read again,
    // set the two integers. False at the first step that fails, the options'
    // own load step included (it runs at the first access to the options).
    bool loadSettings();

    // Defaults stored, read back into the holders (without blank filling),
    // integers set. If even that fails, the store is unusable: the holders
    // get the built-in defaults in memory, the user is told once, and the
    // answer is false. Either way the program can run on.
    bool recoverWithDefaults();

private:
    bool setIntegers();
    void useBuiltInDefaults();

    SettingsStore &store;
    StartupOption &startup;
    OptionsModel &options;
    LiveSettings &live;
    SettingsTroubleNotice &trouble;
};
