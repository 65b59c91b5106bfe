/*
 * Keeps the draft of the options and passes it on to Settings. The first access loads the draft
 * from the store, and from then on each change is signalled and handed to settings.follow().
 * Clicks on the boxes and the final accept() are also carried out by Settings; this class turns
 * its verdict into a message or hides the window. The loading flag holds follow() back while the
 * draft is only partly filled.
 */
#include "OptionsModel.h"

#include "Messages.h"
#include "CheckState.h"
#include "Conversions.h"
#include "Settings.h"
#include "SettingsTroubleNotice.h"
#include "StoredSettings.h"

namespace {

bool isValidState(int state)
{
    return state >= CheckState::Cleared && state <= CheckState::Dimmed;
}

} // namespace

OptionsModel::OptionsModel(SettingsStore &store, Settings &settings, Messages &messages,
                           SettingsTroubleNotice &trouble, QObject *parent)
    : QObject(parent), store(store), settings(settings), messages(messages), trouble(trouble)
{
}

// The result describes this call's load only: once created, even after a failed load, it returns
// true. The fallback to defaults is left to the caller.
bool OptionsModel::ensureCreated()
{
    if (created)
        return true;
    // The draft counts as created before its load step, as the load step's
    // own field writes must not start another one.
    created = true;
    return runLoadStep();
}

// Runs at the start of the getters and setters. Calls made during the load step return at once,
// because the draft already counts as created.
void OptionsModel::createForUse()
{
    if (created)
        return;
    if (!ensureCreated()) {
        useBuiltInDefaults();
        trouble.report();
    }
}

bool OptionsModel::runLoadStep()
{
    current.caption = captionText();
    // Sent directly and not through changedByUse(), as the settings must not follow a draft that
    // holds just a caption.
    emit fieldsChanged();
    // The fields fill one by one: the settings see them when all are in.
    loading = true;
    // The first read must succeed before blanks are filled, since filling works from the draft.
    // The second read brings the filled values into it.
    bool loaded = readStored();
    if (loaded) {
        StoredSettings::fillBlanks(store, current);
        loaded = readStored();
    }
    // Reset on failure too; otherwise the defaults set afterwards, and later edits, would not
    // reach the settings.
    loading = false;
    if (loaded)
        settings.follow(current);
    return loaded;
}

// Stops at the first box state that does not convert, leaving the fields before it already
// changed. The setters are used on purpose of order: a box whose state differs from the draft also
// runs its click action here, as the loading flag holds back only follow().
bool OptionsModel::readStored()
{
    using namespace StoredSettings;
    setCheckDelayText(read(store, CheckDelay));
    const auto playSong = Conversions::toCheckState(read(store, PlaySong));
    if (!playSong)
        return false;
    setPlaySongState(*playSong);
    const auto showPopup = Conversions::toCheckState(read(store, ShowPopup));
    if (!showPopup)
        return false;
    setShowPopupState(*showPopup);
    setSongLengthText(read(store, SongLength));
    setSongTitleText(read(store, SongTitle));
    return true;
}

QString OptionsModel::checkDelayText() { createForUse(); return current.checkDelayText; }
int OptionsModel::playSongState() { createForUse(); return current.playSongState; }
int OptionsModel::showPopupState() { createForUse(); return current.showPopupState; }
QString OptionsModel::songLengthText() { createForUse(); return current.songLengthText; }
QString OptionsModel::songTitleText() { createForUse(); return current.songTitleText; }

// Equal text ends here without a signal, so a widget that writes back what it was just shown
// causes no loop.
void OptionsModel::setText(QString &field, const QString &text)
{
    createForUse();
    if (field == text)
        return;
    field = text;
    changedByUse();
}

// Listeners are told before the settings follow.
void OptionsModel::changedByUse()
{
    emit fieldsChanged();
    if (!loading)
        settings.follow(current);
}

void OptionsModel::setCheckDelayText(const QString &text) { setText(current.checkDelayText, text); }
void OptionsModel::setSongLengthText(const QString &text) { setText(current.songLengthText, text); }
void OptionsModel::setSongTitleText(const QString &text) { setText(current.songTitleText, text); }

// An unknown state is ignored just like an unchanged one, and false tells the caller to skip the
// click action.
bool OptionsModel::setCheckBox(int &field, int state)
{
    createForUse();
    if (!isValidState(state) || field == state)
        return false;
    field = state;
    changedByUse();
    return true;
}

void OptionsModel::setPlaySongState(int state)
{
    if (setCheckBox(current.playSongState, state))
        playSongClicked();
}

void OptionsModel::setShowPopupState(int state)
{
    if (setCheckBox(current.showPopupState, state))
        showPopupClicked();
}

// Passes the state as it is, dimmed included; the stored form is up to Settings.
void OptionsModel::playSongClicked()
{
    settings.storeBoxState(StoredSettings::PlaySong, current.playSongState);
}

void OptionsModel::showPopupClicked()
{
    settings.storeBoxState(StoredSettings::ShowPopup, current.showPopupState);
}

bool OptionsModel::accept()
{
    createForUse();
    QString message;
    // A rejection leaves the draft and the window as they are, so the user can correct the entry
    // and try again.
    switch (settings.apply(current)) {
    case Settings::Verdict::Applied:
        hide();
        return true;
    case Settings::Verdict::CheckDelayRejected: message = checkDelayMessage(); break;
    case Settings::Verdict::SongLengthRejected: message = songLengthMessage(); break;
    case Settings::Verdict::SongTitleRejected: message = songTitleMessage(); break;
    }
    messages.tell(Messages::Kind::Information, messageTitle(), message);
    return false;
}

void OptionsModel::show()
{
    createForUse();
    shown = true;
    emit shownChanged(true);
}

void OptionsModel::hide()
{
    if (!shown)
        return;
    shown = false;
    emit shownChanged(false);
}

// The order matters: the window is hidden first, then the draft is emptied. The signal is sent
// directly so that the settings are not given the empty draft to follow. A slot that calls a
// getter at this point would load the draft anew.
void OptionsModel::destroy()
{
    if (!created)
        return;
    hide();
    created = false;
    current = OptionsFields();
    emit fieldsChanged();
    settings.forgetSongFileEdit();
}

// Assigns the fields directly, which avoids the click actions and their storing. The single
// changedByUse() at the end lets the settings see the complete set of defaults at once.
void OptionsModel::useBuiltInDefaults()
{
    created = true;
    current.caption = captionText();
    current.checkDelayText = QLatin1String(StoredSettings::CheckDelay.defaultText);
    current.playSongState = StoredSettings::defaultValue(StoredSettings::PlaySong);
    current.showPopupState = StoredSettings::defaultValue(StoredSettings::ShowPopup);
    current.songLengthText = QLatin1String(StoredSettings::SongLength.defaultText);
    current.songTitleText = QLatin1String(StoredSettings::SongTitle.defaultText);
    changedByUse();
}

QString OptionsModel::captionText() { return QStringLiteral("Frostwick Program Options"); }
QString OptionsModel::messageTitle() { return QStringLiteral("Error - Invalid Input"); }

QString OptionsModel::checkDelayMessage()
{
    return QStringLiteral("Error: Please type a check delay that is between 10 and 60 seconds.");
}

QString OptionsModel::songLengthMessage()
{
    return QStringLiteral("Error: Please type a song delay that is between 10 and 500 seconds.");
}

QString OptionsModel::songTitleMessage()
{
    return QStringLiteral(
        "Error: Invalid song name, please use a song that has a .mp3, .wma, or .wav file extension.");
}
