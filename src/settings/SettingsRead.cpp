#include "settings/SettingsRead.h"

#include "settings/Conversions.h"
#include "settings/OptionsModel.h"
#include "settings/StartupOption.h"
#include "settings/StoredSettings.h"

namespace SettingsRead {

bool readInto(SettingsStore &store, OptionsModel &options, StartupOption *startup)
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
    options.setCheckDelayText(read(store, CheckDelay));
    const auto playSong = Conversions::toCheckState(read(store, PlaySong));
    if (!playSong)
        return false;
    options.setPlaySongState(*playSong);
    const auto showPopup = Conversions::toCheckState(read(store, ShowPopup));
    if (!showPopup)
        return false;
    options.setShowPopupState(*showPopup);
    options.setSongLengthText(read(store, SongLength));
    options.setSongTitleText(read(store, SongTitle));
    return true;
}

void fillBlanks(SettingsStore &store, const OptionsModel &options)
{
    using namespace StoredSettings;
    const OptionsFields &fields = options.fields();
    if (isBlank(fields.songLengthText))
        writeDefault(store, SongLength);
    if (isBlank(fields.songTitleText))
        writeDefault(store, SongTitle);
    if (isBlank(fields.checkDelayText))
        writeDefault(store, CheckDelay);
}

bool readFillingBlanks(SettingsStore &store, OptionsModel &options, StartupOption *startup)
{
    if (!readInto(store, options, startup))
        return false;
    fillBlanks(store, options);
    return readInto(store, options, startup);
}

} // namespace SettingsRead
