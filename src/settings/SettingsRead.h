#pragma once

class OptionsModel;
class SettingsStore;
class StartupOption;

// Reading the stored settings into the boxes and fields that hold them while
// the program runs: the start-up reads all six (Startup first), the options'
// own load step the five of its fields. Both read the five through
// OptionsModel::readStored(), so the two can never disagree on the order,
// the conversions or the blank filling.
namespace SettingsRead {

// In table order: Startup (when `startup` is given), then the options'
// five. Putting a state into a box runs its click action. False at the first
// step that fails: a box state that is not 0, 1 or 2, or the options' own
// load step, which runs at the first access to the options.
bool readInto(SettingsStore &store, OptionsModel &options, StartupOption *startup = nullptr);

// Read, fill blanks in the store, read again.
bool readFillingBlanks(SettingsStore &store, OptionsModel &options, StartupOption *startup = nullptr);

} // namespace SettingsRead
