/*
 * Copies stored settings into the start-up box and the options' fields, giving up at the first
 * failure.
 */
#include "SettingsRead.h"

#include "Conversions.h"
#include "OptionsModel.h"
#include "StartupOption.h"
#include "StoredSettings.h"

namespace SettingsRead {

bool readInto(SettingsStore &store, OptionsModel &options, StartupOption *startup)
{
    if (startup) {
        const auto startupState = Conversions::toCheckState(StoredSettings::read(store, StoredSettings::Startup));
        if (!startupState)
            return false;
        startup->setState(*startupState);
    }
    // The order matters: the draft must exist, with its own load step done, before its fields are
    // read again.
    return options.ensureCreated() && options.readStored();
}

bool readFillingBlanks(SettingsStore &store, OptionsModel &options, StartupOption *startup)
{
    if (!readInto(store, options, startup))
        return false;
    StoredSettings::fillBlanks(store, options.fields());
    // Brings the defaults just stored into the fields, so a blank delay now reads "60".
    return readInto(store, options, startup);
}

} // namespace SettingsRead
