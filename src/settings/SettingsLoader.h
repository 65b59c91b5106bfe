#pragma once

class OptionsModel;
class Settings;
class SettingsTroubleNotice;
class StartupOption;
class SettingsStore;

// Puts the stored settings into the settings in effect and the options'
// draft at start-up, and puts the defaults back when that fails.
//
// The composition root runs loadSettings() once at start and, if that
// fails, recoverWithDefaults(); either way the program starts.
class SettingsLoader {
public:
    SettingsLoader(SettingsStore &store, StartupOption &startup, OptionsModel &options, Settings &settings,
                   SettingsTroubleNotice &trouble);

    // Writes the six defaults: Startup, PlaySong, ShowPopup, CheckDelay,
    // SongLength, SongTitle. False when any write failed.
    bool applyDefaults();

    // Read the six into their holders, fill blanks in the store, read again,
    // take the two numbers. False at the first step that fails, the options'
    // own load step included (it runs at the first access to the options).
    bool loadSettings();

    // Defaults stored, read back into the holders (without blank filling),
    // numbers taken. If even that fails, the store is unusable: the holders
    // get the built-in defaults in memory, the user is told once, and the
    // answer is false. Either way the program can run on.
    bool recoverWithDefaults();

    // loadSettings(), and recoverWithDefaults() when it fails.
    void loadOrRecover();

private:
    bool takeNumbers();
    void useBuiltInDefaults();

    SettingsStore &store;
    StartupOption &startup;
    OptionsModel &options;
    Settings &settings;
    SettingsTroubleNotice &trouble;
};
