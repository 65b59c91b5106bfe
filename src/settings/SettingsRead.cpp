#include "settings/SettingsRead.h"

#include "settings/Conversions.h"
#include "settings/OptionsForm.h"
#include "settings/StartupOption.h"
#include "settings/StoredSettings.h"

namespace SettingsRead {

bool readInto(SettingsStore &store, OptionsForm &options, StartupOption *startup)
{
    using namespace StoredSettings;
    if (startup) {
        const auto startupState = Conversions::toCheckState(read(store, Startup));
        if (!startupState)
            return false;
        startup->setState(*startupState);
    }

    if (!options.ensureCreated())
        return false;
    options.setTxtCheckingSeconds(read(store, CheckDelay));
    const auto playSong = Conversions::toCheckState(read(store, PlaySong));
    if (!playSong)
        return false;
    options.setChkPlaySong(*playSong);
    const auto showPopup = Conversions::toCheckState(read(store, ShowPopup));
    if (!showPopup)
        return false;
    options.setChkShowPopup(*showPopup);
    options.setTxtSongLength(read(store, SongLength));
    options.setTxtSongTitle(read(store, SongTitle));
    return true;
}

void fillBlanks(SettingsStore &store, const OptionsForm &options)
{
    using namespace StoredSettings;
    const OptionsFields &fields = options.fields();
    if (isBlank(fields.txtSongLength))
        writeDefault(store, SongLength);
    if (isBlank(fields.txtSongTitle))
        writeDefault(store, SongTitle);
    if (isBlank(fields.txtCheckingSeconds))
        writeDefault(store, CheckDelay);
}

bool readFillingBlanks(SettingsStore &store, OptionsForm &options, StartupOption *startup)
{
    if (!readInto(store, options, startup))
        return false;
    fillBlanks(store, options);
    return readInto(store, options, startup);
}

} // namespace SettingsRead
