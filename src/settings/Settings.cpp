/*
 * Holds the settings in effect and announces changes through changed(). Loaded values come in
 * through takeLoaded(), defaults through useBuiltInDefaults(), unaccepted edits through follow()
 * and an accepted draft through apply(). The song file name is kept twice, so that an edit seen by
 * follow() can be undone by forgetSongFileEdit() until setAll() makes a name the taken one.
 */
#include "Settings.h"

#include "SettingsStore.h"
#include "CheckState.h"
#include "Conversions.h"
#include "OptionsFields.h"
#include "StoredSettings.h"

Settings::Settings(SettingsStore &store, QObject *parent) : QObject(parent), store(store) {}

bool Settings::playSong() const { return CheckState::isChecked(playSongBox); }
bool Settings::showPopup() const { return CheckState::isChecked(showPopupBox); }

// Both texts are converted before anything is assigned, so a failure leaves the old values whole.
// The ranges that apply() checks are not checked here, and the box states in the draft are not
// taken over: those arrive through follow().
bool Settings::takeLoaded(const OptionsFields &fields)
{
    const auto newLength = Conversions::toInteger(fields.songLengthText);
    const auto newDelay = Conversions::toInteger(fields.checkDelayText);
    if (!newLength || !newDelay)
        return false;
    setAll(*newDelay, *newLength, fields.songTitleText);
    return true;
}

void Settings::useBuiltInDefaults()
{
    using namespace StoredSettings;
    // The boxes are set before setAll() because it emits changed(), and listeners must find all
    // the defaults in place by then.
    playSongBox = defaultValue(PlaySong);
    showPopupBox = defaultValue(ShowPopup);
    setAll(defaultValue(CheckDelay), defaultValue(SongLength), QLatin1String(SongTitle.defaultText));
}

void Settings::setAll(qint16 newDelay, qint16 newLength, const QString &newSongFile)
{
    delay = newDelay;
    length = newLength;
    songFile = takenSongFile = newSongFile;
    emit changed();
}

void Settings::follow(const OptionsFields &fields)
{
    // Without this comparison every call would emit changed(). The two numbers are left out
    // because an edited number has no effect before apply().
    if (playSongBox == fields.playSongState && showPopupBox == fields.showPopupState
        && songFile == fields.songTitleText)
        return;
    playSongBox = fields.playSongState;
    showPopupBox = fields.showPopupState;
    // takenSongFile stays as it was, which is what lets forgetSongFileEdit() go back.
    songFile = fields.songTitleText;
    emit changed();
}

void Settings::forgetSongFileEdit()
{
    if (songFile == takenSongFile)
        return;
    songFile = takenSongFile;
    emit changed();
}

void Settings::storeBoxState(const StoredSetting &setting, int state)
{
    StoredSettings::write(store, setting, CheckState::isChecked(state) ? QStringLiteral("1") : QStringLiteral("0"));
}

Settings::Verdict Settings::apply(const OptionsFields &draft)
{
    using namespace StoredSettings;
    struct Check {
        const StoredSetting &setting;
        const QString &text;
        Verdict rejected;
    };
    const Check checks[] = {{CheckDelay, draft.checkDelayText, Verdict::CheckDelayRejected},
                            {SongLength, draft.songLengthText, Verdict::SongLengthRejected},
                            {SongTitle, draft.songTitleText, Verdict::SongTitleRejected}};
    for (const Check &check : checks) {
        if (!accepts(check.setting, check.text))
            return check.rejected;
        // Storing happens inside the loop, so a later rejection does not undo it: with delay "30"
        // and length "5", "30" is stored, SongLengthRejected is returned, and the delay in effect
        // stays the old one because setAll() is not reached.
        write(store, check.setting, check.text);
    }
    // Both numbers passed their ranges, so both round into 16 bits.
    setAll(Conversions::toInteger(draft.checkDelayText).value_or(delay),
           Conversions::toInteger(draft.songLengthText).value_or(length), draft.songTitleText);
    return Verdict::Applied;
}
