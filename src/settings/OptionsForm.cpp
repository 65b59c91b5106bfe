/*
 * Holds the options being edited and loads them from the store on first use. Getters and setters
 * go through createForUse(), which runs the load step once and falls back to defaults if it fails.
 * Text edits stay in memory until Accept() checks and stores them, whereas a changed check box is
 * stored at once. Listeners learn of changes through fieldsChanged() and shownChanged().
 */
#include "settings/OptionsForm.h"

#include "monitor/CheckState.h"
#include "settings/Conversions.h"
#include "monitor/LiveSettings.h"
#include "platform/Messages.h"
#include "settings/SettingsTroubleNotice.h"
#include "settings/SettingsRead.h"
#include "settings/StoredSettings.h"

namespace {

bool isValidState(int state)
{
    return state >= CheckState::Cleared && state <= CheckState::Dimmed;
}

// Looks at the last four characters in any letter case, so "Tune.MP3" passes; whether the file
// exists is not checked.
bool isSongFileName(const QString &title)
{
    const QString ending = title.right(4).toLower();
    return ending == QLatin1String(".mp3") || ending == QLatin1String(".wma")
        || ending == QLatin1String(".wav");
}

} // namespace

OptionsForm::OptionsForm(SettingsStore &store, LiveSettings &live, Messages &messages,
                         SettingsTroubleNotice &trouble, QObject *parent)
    : QObject(parent), store(store), live(live), messages(messages), trouble(trouble)
{
}

// After a failed load the form still counts as created, and later calls return true. A direct
// caller that wants the defaults must therefore ask for them itself, as createForUse() does.
bool OptionsForm::ensureCreated()
{
    if (created)
        return true;
    // The form counts as created before its load step, as the load step's
    // own field writes must not start another one.
    created = true;
    return runLoadStep();
}

void OptionsForm::createForUse()
{
    if (created)
        return;
    if (!ensureCreated()) {
        // The defaults replace whatever a failed load left behind, and are in place before the
        // user is told.
        useBuiltInDefaults();
        trouble.report();
    }
}

bool OptionsForm::runLoadStep()
{
    // The caption is not a stored value, so it is set here and announced before the store is read.
    current.caption = captionText();
    emit fieldsChanged();
    return SettingsRead::readFillingBlanks(store, *this);
}

QString OptionsForm::txtCheckingSeconds() { createForUse(); return current.txtCheckingSeconds; }
int OptionsForm::chkPlaySong() { createForUse(); return current.chkPlaySong; }
int OptionsForm::chkShowPopup() { createForUse(); return current.chkShowPopup; }
QString OptionsForm::txtSongLength() { createForUse(); return current.txtSongLength; }
QString OptionsForm::txtSongTitle() { createForUse(); return current.txtSongTitle; }

// The field is a reference into the current fields, which stays valid while creation fills them.
// Creating first also means the new text is compared with the loaded value, not with an empty one.
void OptionsForm::setText(QString &field, const QString &text)
{
    createForUse();
    if (field == text)
        return;
    field = text;
    emit fieldsChanged();
}

void OptionsForm::setTxtCheckingSeconds(const QString &text) { setText(current.txtCheckingSeconds, text); }
void OptionsForm::setTxtSongLength(const QString &text) { setText(current.txtSongLength, text); }
void OptionsForm::setTxtSongTitle(const QString &text) { setText(current.txtSongTitle, text); }

// Returns true only for a real change. The callers run the click action on that result, so setting
// the same state twice stores it once.
bool OptionsForm::setCheckBox(int &field, int state)
{
    createForUse();
    if (!isValidState(state) || field == state)
        return false;
    field = state;
    emit fieldsChanged();
    return true;
}

void OptionsForm::setChkPlaySong(int state)
{
    if (setCheckBox(current.chkPlaySong, state))
        chkPlaySong_Click();
}

void OptionsForm::setChkShowPopup(int state)
{
    if (setCheckBox(current.chkShowPopup, state))
        chkShowPopup_Click();
}

// A dimmed box is stored as "0", although the field itself keeps the dimmed state.
void OptionsForm::chkPlaySong_Click()
{
    StoredSettings::write(store, StoredSettings::PlaySong,
                          CheckState::isChecked(current.chkPlaySong) ? QStringLiteral("1") : QStringLiteral("0"));
}

void OptionsForm::chkShowPopup_Click()
{
    StoredSettings::write(store, StoredSettings::ShowPopup,
                          CheckState::isChecked(current.chkShowPopup) ? QStringLiteral("1") : QStringLiteral("0"));
}

bool OptionsForm::Accept()
{
    createForUse();
    const auto delay = DecimalNumber::parse(current.txtCheckingSeconds);
    // The text is compared exactly as typed, before any rounding, and text that is no number is
    // rejected by the same test.
    if (!delay || !delay->isAbove(9) || !delay->isBelow(61)) {
        messages.tell(Messages::Kind::Information, messageTitle(), checkDelayMessage());
        return false;
    }
    // Stored as typed, not as the rounded number. If a later check fails, this value stays in the
    // store while the live delay keeps its old value.
    StoredSettings::write(store, StoredSettings::CheckDelay, current.txtCheckingSeconds);

    const auto length = DecimalNumber::parse(current.txtSongLength);
    // The upper bound is inclusive: 500 passes and 500.5 does not.
    if (!length || !length->isAbove(9) || length->isAbove(500)) {
        messages.tell(Messages::Kind::Information, messageTitle(), songLengthMessage());
        return false;
    }
    StoredSettings::write(store, StoredSettings::SongLength, current.txtSongLength);

    if (!isSongFileName(current.txtSongTitle)) {
        messages.tell(Messages::Kind::Information, messageTitle(), songTitleMessage());
        return false;
    }
    StoredSettings::write(store, StoredSettings::SongTitle, current.txtSongTitle);

    // Both numbers passed their ranges, so both fit 16 bits.
    live.SongLengthSeconds = length->roundedToInt16().value_or(live.SongLengthSeconds);
    live.CheckDelaySeconds = delay->roundedToInt16().value_or(live.CheckDelaySeconds);
    hide();
    return true;
}

// Announces itself even when already shown, unlike hide(), which is silent when there is nothing
// to hide.
void OptionsForm::show()
{
    createForUse();
    shown = true;
    emit shownChanged(true);
}

void OptionsForm::hide()
{
    if (!shown)
        return;
    shown = false;
    emit shownChanged(false);
}

// Hiding comes first, so listeners hear of it while the fields still hold their values. By the
// time fieldsChanged() is sent the form no longer exists: a slot must use fields(), since a getter
// would load the form again.
void OptionsForm::destroy()
{
    if (!created)
        return;
    hide();
    created = false;
    current = OptionsFields();
    emit fieldsChanged();
}

void OptionsForm::useBuiltInDefaults()
{
    // Keeps the next access from running the load step over these defaults.
    created = true;
    current.caption = captionText();
    current.txtCheckingSeconds = QLatin1String(StoredSettings::CheckDelay.defaultText);
    // Written straight to the field, because the setter would run the click action and store the
    // state.
    current.chkPlaySong = CheckState::Checked;
    current.chkShowPopup = CheckState::Checked;
    current.txtSongLength = QLatin1String(StoredSettings::SongLength.defaultText);
    current.txtSongTitle = QLatin1String(StoredSettings::SongTitle.defaultText);
    emit fieldsChanged();
}

QString OptionsForm::captionText() { return QStringLiteral("Frostwick Program Options"); }
QString OptionsForm::messageTitle() { return QStringLiteral("Error - Invalid Input"); }

QString OptionsForm::checkDelayMessage()
{
    return QStringLiteral("Error: Please type a check delay that is between 10 and 60 seconds.");
}

QString OptionsForm::songLengthMessage()
{
    return QStringLiteral("Error: Please type a song delay that is between 10 and 500 seconds.");
}

QString OptionsForm::songTitleMessage()
{
    return QStringLiteral(
        "Error: Invalid song name, please use a song that has a .mp3, .wma, or .wav file extension.");
}
